/*
 * Reads an INI-style text file into sections of lines, answers and changes values by section and
 * key, and writes the text back. Each line keeps its raw text beside the parsed key and value, so
 * comments, blank lines and untouched entries are written as they were read, with LF endings. Set
 * clears the raw text of an entry it changes, which tells Text to rebuild that line. Section and
 * key names match without regard to case.
 */
#include "project/ProfileFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "workspace/OutputFile.h"

namespace {

bool sameText(const std::string& a, const std::string& b)
{
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has. The casts keep negative char values out of tolower, where they are undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Longer lines are cut. The longest values are property lists of a set: "NNNN," for each
// chosen scale of a table, so this leaves room for any table that memory holds.
constexpr std::size_t kLineLimit = std::size_t{1} << 20;

// Reads one line ended by LF, CR LF or CR alone; false at the end of the input.
bool readLine(std::istream& in, std::string& line)
{
    line.clear();
    // Tells an empty line from the end of the input: a last line without a break still counts, but
    // nothing is returned after a final break.
    bool any = false;
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        any = true;
        if (c == '\n') return true;
        if (c == '\r') {
            if (in.peek() == '\n') in.get();
            return true;
        }
        // Characters past the limit are still consumed, so the next call starts at the next real
        // line.
        if (line.size() < kLineLimit) line.push_back(static_cast<char>(c));
    }
    return any;
}

} // namespace

// A file that is not there gives an empty profile and leaves the error text untouched, so callers
// can go straight on to Set and Save.
ProfileFile ProfileFile::Load(const std::string& path, std::string* error)
{
    ProfileFile profile;
    // The unnamed first section takes lines before any header and guarantees that back() below has
    // something to refer to.
    profile.sections_.push_back({});
    std::error_code ec;
    const auto type = std::filesystem::status(path, ec).type();
    if (type != std::filesystem::file_type::regular) {
        // A device or pipe could block or never end; it is refused like a file that is not there.
        if (error && type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none)
            *error = path + " is not a regular file.";
        return profile;
    }
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (readLine(in, line)) {
        const std::string t = trim(line);
        if (t.size() >= 2 && t.front() == '[' && t.find(']') != std::string::npos) {
            profile.sections_.push_back({t.substr(1, t.find(']') - 1), {}});
            continue;
        }
        const auto eq = line.find('=');
        // The key test comes before t.front(): a non-empty key means t is not empty. The first '='
        // splits the line, so "a=b=c" gives key "a" and value "b=c".
        if (eq != std::string::npos && !trim(line.substr(0, eq)).empty() && t.front() != ';')
            profile.sections_.back().lines.push_back({line, trim(line.substr(0, eq)), trim(line.substr(eq + 1))});
        else
            profile.sections_.back().lines.push_back({line, {}, {}});
    }
    return profile;
}

// With repeated section names the first one wins, here and in Set. The unnamed section is never
// found.
const ProfileFile::Section* ProfileFile::FindSection(const std::string& name) const
{
    for (const auto& s : sections_)
        if (!s.name.empty() && sameText(s.name, name)) return &s;
    return nullptr;
}

std::optional<std::string> ProfileFile::Get(const std::string& section, const std::string& key) const
{
    const Section* s = FindSection(section);
    if (!s) return std::nullopt;
    for (const auto& l : s->lines)
        if (!l.key.empty() && sameText(l.key, key)) return l.value;
    return std::nullopt;
}

std::string ProfileFile::GetString(const std::string& section, const std::string& key,
                                   const std::string& fallback) const
{
    return Get(section, key).value_or(fallback);
}

// Reads leading digits and ignores what follows: "12abc" gives 12, and text without a number gives
// 0.
int ProfileFile::ParseInt(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    // Capping at 2^31 on each step keeps long digit strings from overflowing, while -2147483648
    // stays reachable; "99999999999" ends as 2147483647 after the clamp.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), 1LL << 31);
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, -2147483647LL - 1, 2147483647LL));
}

int ProfileFile::GetInt(const std::string& section, const std::string& key, int fallback) const
{
    const auto v = Get(section, key);
    // The fallback serves only a missing key; a key that is present without a number gives 0.
    return v ? ParseInt(*v) : fallback;
}

void ProfileFile::Set(const std::string& section, const std::string& key, const std::string& value)
{
    auto it = std::find_if(sections_.begin(), sections_.end(),
                           [&](const Section& s) { return !s.name.empty() && sameText(s.name, section); });
    if (it == sections_.end()) {
        sections_.push_back({section, {}});
        // push_back may invalidate the iterator, so it is taken afresh.
        it = sections_.end() - 1;
    }
    for (auto& l : it->lines) {
        if (!l.key.empty() && sameText(l.key, key)) {
            l.value = value;
            // Without this Text would write the old line again.
            l.raw.clear();
            return;
        }
    }
    // New keys go after the section's last key, before the blank lines that close it.
    auto pos = it->lines.end();
    while (pos != it->lines.begin() && (pos - 1)->key.empty() && trim((pos - 1)->raw).empty()) --pos;
    it->lines.insert(pos, Line{{}, key, value});
}

void ProfileFile::SetInt(const std::string& section, const std::string& key, int value)
{
    Set(section, key, std::to_string(value));
}

std::string ProfileFile::Text() const
{
    std::ostringstream out;
    for (const auto& s : sections_) {
        if (!s.name.empty()) out << '[' << s.name << "]\n";
        for (const auto& l : s.lines) {
            // Lines without a key go out raw even when empty, which preserves blank lines; only
            // set or added entries are built from key and value.
            if (l.key.empty() || !l.raw.empty()) out << l.raw << '\n';
            else out << l.key << '=' << l.value << '\n';
        }
    }
    return out.str();
}

bool ProfileFile::Save(const std::string& path, std::string* error) const
{
    return WriteOutputFile(path, Text(), error);
}

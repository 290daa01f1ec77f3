// The "Internal 1" family format: three files of one base name. The .seq file holds
// the names (entries separated by "//" lines, the name on the first DE line), the
// .ali file a header "Seq.file <length>" and one aligned sequence per line, the
// .act file one activity per line.

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "plugins/common/Dialogs.h"
#include "plugins/common/FormatReader.h"
#include "plugins/common/TextFunctions.h"

namespace plugin {
namespace {

constexpr std::string_view kNameCode = "DE";
constexpr std::string_view kEntryEnd = "//";
constexpr std::string_view kAlignmentMagic = "Seq.file";

// The companion file with extension `extension`: the path cut after the dot of its
// file name. Names from other systems may carry upper-case extensions; that
// spelling is taken when only it exists.
std::string Companion(const std::string& path, const std::string& extension)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const std::string base =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot + 1) : path + ".";
    std::string upper = extension;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::error_code error;
    if (!std::filesystem::exists(base + extension, error) && std::filesystem::exists(base + upper, error))
        return base + upper;
    return base + extension;
}

bool IsFamilyFile(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == "seq" || extension == "ali" || extension == "act";
}

class Internal1Reader : public FormatReader {
public:
    const char* DisplayName() const override { return "INTERNAL1"; }
    const char* AboutText() const override { return "Internal format 1 Import Filter. Version 1.0,1996."; }
    ReaderTraits Traits() const override { return {0, {0, 0, true}}; }

    LineStream::OpenResult Open(const std::string& path) override
    {
        Close();
        path_ = path;
        for (auto [stream, extension] : {std::pair{&activities_, "act"}, {&alignment_, "ali"}, {&in, "seq"}}) {
            const auto result = stream->open(Companion(path, extension));
            // Without its activities the family is still claimed, so that the reading can say why it fails.
            if (stream == &activities_ && result == LineStream::OpenResult::NotOpened) continue;
            if (result != LineStream::OpenResult::Opened) {
                Close();
                return result;
            }
        }
        return LineStream::OpenResult::Opened;
    }

    void Close() override
    {
        in.close();
        alignment_.close();
        activities_.close();
    }

    // Only one of the three files names the family: a file of another format that
    // happens to share the base name of an Internal 1 family is left to its reader.
    bool HasMagic() override
    {
        return IsFamilyFile(path_) && alignment_.rewind() && StartsWith(alignment_.text(), kAlignmentMagic) && in.rewind() &&
               StartsWith(in.text(), kNameCode);
    }

    // An empty name ends the list without a message. Missing activities, or one that is
    // not a finite number, make the family unreadable.
    bool ListEntries(std::vector<std::string>& names) override
    {
        in.rewind();
        for (;;) {
            std::string name = NameHere();
            if (name.empty()) break;
            names.push_back(std::move(name));
            if (!NextEntry()) break;
        }
        if (ActivitiesProblem(names.size())) {
            names.clear();
            return false;
        }
        return true;
    }

    bool Describe(int, const std::string& listText, std::string& description) override
    {
        description = listText;
        return true;
    }

    int MaxLength() override
    {
        std::string header;
        if (!alignment_.seekStart() || !alignment_.readWhole(header)) return 0;
        const auto blank = std::find_if(header.begin(), header.end(), IsBlank);
        if (blank == header.end()) return 0;
        return std::max(0, LeadingInt(std::string_view(header).substr(blank - header.begin())));
    }

    std::string EntryName(int entry) override
    {
        in.rewind();
        for (int i = 0; i < entry; ++i) NextEntry();
        return NameHere();
    }

    // Sequence lines may be far longer than the tagged lines, so the alignment is
    // walked by whole lines.
    bool EntrySequence(int entry, int limit, std::string& text) override
    {
        text.clear();
        if (!alignment_.seekStart() || !SkipLines(alignment_, entry + 1) || !alignment_.readWhole(text))
            return false;
        const size_t length = static_cast<size_t>(std::max(limit, 0));
        if (text.size() >= length) {
            text.resize(length);
            if (!text.empty() && IsBlank(text.back())) text.pop_back();
        }
        return true;
    }

    double EntryActivity(int entry) override
    {
        std::string line;
        if (!activities_.seekStart() || !SkipLines(activities_, entry) || !activities_.readWhole(line)) return 0.0;
        return LeadingReal(line);
    }

private:
    bool ActivitiesProblem(std::size_t entries)
    {
        const std::string file = Companion(path_, "act");
        std::string line;
        if (!activities_.seekStart() || !activities_.readWhole(line)) {
            ShowMessage(DisplayName(), (file + ": the activity file is missing or empty.").c_str());
            return true;
        }
        for (std::size_t i = 0; i < entries; ++i) {
            if (i > 0 && !activities_.readWhole(line)) break; // a short file gives 0.0 for the rest
            if (!CheckedLeadingReal(line)) {
                ShowMessage(DisplayName(), (file + ", line " + std::to_string(i + 1) + ": \"" + line.substr(0, 40) +
                                            "\" is not a valid activity.").c_str());
                return true;
            }
        }
        return false;
    }

    static bool SkipLines(LineStream& stream, int count)
    {
        for (int i = 0; i < count; ++i)
            if (!stream.skipWhole()) return false;
        return true;
    }

    // The name on the first DE line from the current line on; empty at the end.
    std::string NameHere()
    {
        while (!StartsWith(in.text(), kNameCode))
            if (!in.read()) return {};
        return NameText(After(in.text(), kNameCode.size()));
    }

    bool NextEntry()
    {
        do {
            if (!in.read()) return false;
        } while (!StartsWith(in.text(), kEntryEnd));
        return true;
    }

    std::string path_;
    LineStream alignment_;
    LineStream activities_;
};

Internal1Reader reader;

} // namespace

FormatReader& TheReader()
{
    return reader;
}

} // namespace plugin

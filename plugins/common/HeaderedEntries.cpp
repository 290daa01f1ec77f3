#include "plugins/common/HeaderedEntries.h"

#include <algorithm>

#include "plugins/common/TextFunctions.h"

namespace plugin {

namespace {
constexpr std::string_view kEntryStart = ">";
constexpr char kTerminator = '*';
}

bool HeaderedEntries::HasMagic()
{
    return in.rewind() && StartsWith(in.text(), layout_.dataHeader);
}

bool HeaderedEntries::ListEntries(std::vector<std::string>& names)
{
    in.rewind();
    do {
        std::string name = NameText(After(in.text(), layout_.nameStart));
        if (name.empty()) {
            ShowNotValid();
            return false;
        }
        names.push_back(std::move(name));
    } while (NextEntry());
    return true;
}

// Counting looks only at the text after the '>'.
int HeaderedEntries::CountEntries()
{
    in.rewind();
    int count = 0;
    do {
        if (NameText(After(in.text(), kEntryStart.size())).empty()) {
            ShowNotValid();
            return 0;
        }
        ++count;
    } while (NextEntry());
    return count;
}

bool HeaderedEntries::Describe(int index, const std::string&, std::string& description)
{
    in.rewind();
    for (int i = 0; i < index; ++i)
        if (!NextEntry()) return false;
    return DescribeHere(description);
}

// A header line always ends the residues before it, also when the entry has none,
// so an empty entry never takes the next header for residues.
int HeaderedEntries::MaxLength()
{
    in.rewind();
    int longest = 0;
    bool more = true;
    while (more) {
        if (AtDataHeader())
            for (int i = 0; i < layout_.headerLines && more; ++i) more = in.read();
        if (!more) break;
        int sum = 0;
        char last = '\0';
        while (!AtDataHeader()) {
            const std::string words = JoinedWords(in.text());
            sum += static_cast<int>(words.size());
            if (!words.empty()) last = words.back();
            if (!in.read()) {
                more = false;
                break;
            }
        }
        if (!layout_.terminated && last == kTerminator) --sum;
        longest = std::max(longest, sum);
    }
    return layout_.terminated ? std::max(0, longest - 1) : longest;
}

bool HeaderedEntries::SeekEntry(int entry)
{
    int at = 0;
    if (cursor_.entry >= 0 && cursor_.entry <= entry && cursor_.mark == in.mark()) {
        at = cursor_.entry;
    } else {
        in.rewind();
    }
    for (; at < entry; ++at)
        if (!NextEntry()) return false;
    cursor_ = {in.mark(), entry};
    return true;
}

std::string HeaderedEntries::EntryName(int entry)
{
    if (!SeekEntry(entry)) return {};
    return NameText(After(in.text(), layout_.nameStart));
}

bool HeaderedEntries::EntrySequence(int entry, int, std::string& text)
{
    text.clear();
    if (!SeekEntry(entry)) return false;
    // Lines passed that start an entry for NextEntry; the next entry's start line is
    // known only when none was passed on the way to it.
    bool passedStart = false;
    for (int i = 0; i < layout_.headerLines; ++i) {
        if (!in.read()) return true;
        passedStart = passedStart || (i + 1 < layout_.headerLines && StartsWith(in.text(), kEntryStart));
    }
    while (!AtDataHeader()) {
        passedStart = passedStart || StartsWith(in.text(), kEntryStart);
        text += JoinedWords(in.text());
        if (!in.read()) break;
    }
    if (!passedStart && StartsWith(in.text(), kEntryStart)) cursor_ = {in.mark(), entry + 1};
    if (layout_.terminated) {
        // A text without its terminator was cut short: the file ends inside the entry.
        if (text.empty() || text.back() != kTerminator) {
            text.clear();
            ShowNotValid();
            return false;
        }
        text.pop_back();
    } else if (!text.empty() && text.back() == kTerminator) {
        // FASTA files from sequence databases may end each sequence with the terminator.
        text.pop_back();
    }
    return true;
}

bool HeaderedEntries::NextEntry()
{
    do {
        if (!in.read()) return false;
    } while (!StartsWith(in.text(), kEntryStart));
    return true;
}

bool HeaderedEntries::AtDataHeader() const
{
    return StartsWith(in.text(), layout_.dataHeader);
}

} // namespace plugin

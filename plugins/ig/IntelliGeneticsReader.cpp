// IntelliGenetics-style files: a header line naming the format, then entries of
// comment lines ("; ID" name, "; DE" description), a sequence name line and residue
// lines ending with the terminator character, separated by form-feed lines.

#include <algorithm>

#include "plugins/common/FormatReader.h"
#include "plugins/common/TextFunctions.h"

namespace plugin {
namespace {

constexpr std::string_view kMagic = "Intelligenetics";
constexpr std::string_view kSeparator = "\f";
constexpr std::string_view kComment = "; ";
constexpr std::string_view kNameCode = "; ID";
constexpr std::string_view kDescriptionCode = "; DE";

class IntelliGeneticsReader : public FormatReader {
public:
    const char* DisplayName() const override { return "Intelligenetics"; }
    const char* AboutText() const override { return "Intelligenetics Import Filter. Version 1.0,1996."; }
    ReaderTraits Traits() const override { return {-1, {0, -1, false}}; }

    bool HasMagic() override { return in.rewind() && StartsWith(in.text(), kMagic); }

    bool ListEntries(std::vector<std::string>& names) override
    {
        Rewind();
        while (FindCode(kNameCode)) {
            std::string name = NameText(After(in.text(), kNameCode.size()));
            if (name.empty()) {
                ShowNotValid();
                return false;
            }
            names.push_back(std::move(name));
            if (!NextEntry()) break;
        }
        return true;
    }

    bool Describe(int, const std::string& listText, std::string& description) override
    {
        Rewind();
        for (;;) {
            if (!FindCode(kNameCode)) return false;
            if (StartsWith(DelLeadSpace(After(in.text(), kNameCode.size())), listText)) break;
            if (!NextEntry()) return false;
        }
        if (!Read() || !FindCode(kDescriptionCode)) return false;
        description = DelLeadSpace(After(in.text(), kDescriptionCode.size()));
        return true;
    }

    // The terminator counts: the result is one more than the longest residue count.
    int MaxLength() override
    {
        Rewind();
        int longest = 0;
        for (;;) {
            if (!PassComments() || !Read()) return Invalid();
            int sum = 0;
            bool more = true;
            while (!StartsWith(in.text(), kSeparator)) {
                const std::string line = LineText();
                if (line.empty()) return Invalid();
                sum += static_cast<int>(line.size());
                if (!Read()) {
                    more = false;
                    break;
                }
            }
            longest = std::max(longest, sum);
            if (!more || !Read()) return longest;
        }
    }

    std::string EntryName(int entry) override
    {
        Rewind();
        for (int i = 0; i < entry; ++i)
            if (!NextEntry()) return {};
        return FindCode(kNameCode) ? NameText(After(in.text(), kNameCode.size())) : std::string();
    }

    bool EntrySequence(int entry, int, std::string& text) override
    {
        text.clear();
        Rewind();
        for (int i = 0; i < entry; ++i)
            if (!NextEntry()) return false;
        if (!PassComments() || !Read()) return Invalid();
        while (!StartsWith(in.text(), kSeparator)) {
            text += LineText();
            if (!Read()) break;
        }
        // A text without its terminator was cut short: the file ends inside the entry.
        if (text.empty() || (text.back() != '1' && text.back() != '2')) {
            text.clear();
            return Invalid();
        }
        text.pop_back();
        return true;
    }

protected:
    const char* NotValidMessage() const override { return "Not valid Intelligenetics file.\n No name provided."; }

private:
    bool Invalid()
    {
        ShowNotValid();
        return false;
    }

    // A last line without a line break counts only when it ends with the terminator '1'.
    bool Read()
    {
        if (!in.read()) return false;
        return !in.lastLineUnterminated() || (!in.text().empty() && in.text().back() == '1');
    }

    // The first entry starts on line 2.
    void Rewind()
    {
        in.rewind();
        Read();
    }

    bool FindCode(std::string_view code)
    {
        for (;;) {
            if (StartsWith(in.text(), code)) return true;
            if (StartsWith(in.text(), kSeparator) || !Read()) return false;
        }
    }

    // Leaves the first line after the comments current.
    bool PassComments()
    {
        while (StartsWith(in.text(), kComment))
            if (!Read()) return false;
        return true;
    }

    bool NextEntry()
    {
        while (!StartsWith(in.text(), kSeparator))
            if (!Read()) return false;
        return Read();
    }

    std::string LineText() const { return NameText(in.text()); }
};

IntelliGeneticsReader reader;

} // namespace

FormatReader& TheReader()
{
    return reader;
}

} // namespace plugin

// SWISS-PROT (EMBL-style) flat files: entries from an ID line to a "//" line, every
// line starting with a two-character line code. Names come from the ID line, the
// description from the first DE line, lengths from SQ lines and residues from the
// data lines that start with two blanks.

#include <algorithm>
#include <cstring>

#include "plugins/common/PluginInterface.h"
#include "plugins/common/ReaderSession.h"
#include "plugins/common/TextFunctions.h"

namespace plugin {
namespace {

constexpr std::string_view kEntryEnd = "//";
constexpr std::string_view kNameCode = "ID";
constexpr std::string_view kDescriptionCode = "DE";
constexpr std::string_view kSequenceCode = "SQ";
constexpr std::string_view kDataCode = "  ";

class SwissReader : public FormatReader {
public:
    const char* DisplayName() const override { return "SWISS-PROT"; }
    const char* AboutText() const override { return "SWISS-PROT Import Filter. Version 1.0,1996."; }
    ReaderTraits Traits() const override { return {-1, {0, -1, false}}; }

    bool HasMagic() override { return in.rewind() && StartsWith(in.text(), kNameCode); }

    bool ListEntries(std::vector<std::string>& names) override
    {
        in.rewind();
        while (FindCode(kNameCode)) {
            std::string name = EntryNameHere();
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
        const char* text = FirstTaggedLine(listText, kDescriptionCode, "");
        if (!text) return false;
        description = text;
        return true;
    }

    int MaxLength() override
    {
        in.rewind();
        int longest = 0;
        // Only entries with an ID line count, as in the list: blank lines after the
        // last "//" are not an entry without a length.
        while (FindCode(kNameCode)) {
            if (!FindCode(kSequenceCode)) return Invalid();
            const int length = DeclaredLength();
            if (length <= 0) return Invalid();
            longest = std::max(longest, length);
            if (!NextEntry()) break;
        }
        return longest;
    }

    std::string EntryName(int entry) override
    {
        in.rewind();
        for (int i = 0; i < entry; ++i)
            if (!NextEntry()) return {};
        return FindCode(kNameCode) ? EntryNameHere() : std::string();
    }

    bool EntrySequence(int entry, int, std::string& text) override
    {
        text.clear();
        in.rewind();
        for (int i = 0; i < entry; ++i)
            if (!NextEntry()) return false;
        if (!FindCode(kSequenceCode)) return Invalid();
        const size_t declared = static_cast<size_t>(std::max(0, DeclaredLength()));
        while (FindCode(kDataCode)) {
            text += JoinedWords(After(in.text(), 2));
            if (!in.read()) break;
        }
        // The last entry may lack its "//", but a file cut inside the sequence data
        // is refused rather than read as a shorter sequence.
        if (!StartsWith(in.text(), kEntryEnd) && text.size() < declared) {
            text.clear();
            return Invalid();
        }
        return true;
    }

    // The first line with `code` in the first entry whose ID text begins with
    // `name`; with a key, the first such line whose first word is the key. The
    // result points into the current line.
    const char* FirstTaggedLine(std::string_view name, std::string_view code, std::string_view key)
    {
        in.rewind();
        for (;;) {
            if (!FindCode(kNameCode)) return nullptr;
            if (StartsWith(DelLeadSpace(After(in.text(), 2)), name)) break;
            if (!NextEntry()) return nullptr;
        }
        if (!in.read() || !FindCode(code)) return nullptr;
        return TaggedText(code, key);
    }

    // The next line with `code` (and `key`) in the current entry.
    const char* NextTaggedLine(std::string_view code, std::string_view key)
    {
        if (!in.read() || !FindCode(code)) return nullptr;
        return TaggedText(code, key);
    }

protected:
    const char* NotValidMessage() const override { return "Not valid SWISS-PROT file.\n No name provided."; }

private:
    int Invalid()
    {
        ShowNotValid();
        return 0;
    }

    // Leaves the first line of the current entry that begins with `code` current.
    bool FindCode(std::string_view code)
    {
        while (!StartsWith(in.text(), code)) {
            if (StartsWith(in.text(), kEntryEnd)) return false;
            if (!in.read()) return false;
        }
        return true;
    }

    // Makes the first line of the next entry current.
    bool NextEntry()
    {
        while (!StartsWith(in.text(), kEntryEnd))
            if (!in.read()) return false;
        return in.read();
    }

    std::string EntryNameHere() const { return NameText(After(in.text(), 2)); }

    // The length on the current SQ line: its second word ("SEQUENCE 41 AA;").
    int DeclaredLength() const { return LeadingInt(Word(After(in.text(), 2), 2)); }

    // The text of the current line after its code; with a key, the current or a
    // following line of the entry whose first word is the key, from the blank after it.
    const char* TaggedText(std::string_view code, std::string_view key)
    {
        for (;;) {
            const std::string_view rest = DelLeadSpace(After(in.text(), code.size()));
            if (key.empty()) return rest.data();
            if (Word(rest, 1) == key) return rest.substr(key.size()).data();
            if (!in.read() || !FindCode(code)) return nullptr;
        }
    }
};

SwissReader reader;

} // namespace

FormatReader& TheReader()
{
    return reader;
}

} // namespace plugin

using plugin::Session;

// Reads any tagged line of the entry named `name`: the first line with `code`
// (and, when `key` is not empty, with `key` as its first word).
KELMOR_PLUGIN_EXPORT char* SPECIALREADFIRSTLINE(const char* name, const char* code, const char* key)
{
    if (!Session().Busy() || !name || !code || std::strlen(code) == 0) return nullptr;
    auto& swiss = static_cast<plugin::SwissReader&>(Session().Reader());
    return const_cast<char*>(swiss.FirstTaggedLine(name, code, key ? key : ""));
}

// The next tagged line from the current reading position.
KELMOR_PLUGIN_EXPORT char* SPECIALREADNEXTLINE(const char* code, const char* key)
{
    if (!Session().Busy() || !code || std::strlen(code) == 0) return nullptr;
    auto& swiss = static_cast<plugin::SwissReader&>(Session().Reader());
    return const_cast<char*>(swiss.NextTaggedLine(code, key ? key : ""));
}

// The atom table of an mmCIF text, read row by row as the text is walked. Neither a document
// of every value nor gemmi's structure builder is used: the first holds each value as a string
// of its own (a gigabyte for a large complex), the second looks every new residue up among all
// residues of its chain (hours for a chain of a few hundred thousand residues).

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "struct3d/CifText.h"
#include "struct3d/ResidueTypes.h"
#include "struct3d/StructureSource.h"

namespace {

// Columns of the atom table; the first four are required.
enum Column {
    kX,
    kY,
    kZ,
    kNumber,
    kGroup,
    kElement,
    kLabelAtom,
    kAuthAtom,
    kLabelResidue,
    kAuthResidue,
    kLabelChain,
    kAuthChain,
    kInsertion,
    kModel,
    kColumns
};
constexpr int kRequiredColumns = 4;

constexpr std::array<std::string_view, kColumns> kTags{
    "_atom_site.Cartn_x",       "_atom_site.Cartn_y",          "_atom_site.Cartn_z",
    "_atom_site.auth_seq_id",   "_atom_site.group_PDB",        "_atom_site.type_symbol",
    "_atom_site.label_atom_id", "_atom_site.auth_atom_id",     "_atom_site.label_comp_id",
    "_atom_site.auth_comp_id",  "_atom_site.label_asym_id",    "_atom_site.auth_asym_id",
    "_atom_site.pdbx_PDB_ins_code", "_atom_site.pdbx_PDB_model_num",
};

// The residue number as an int; old files append the insertion code to it ("15A").
struct ResidueNumber {
    int number = 0;
    std::string_view insertion;
};

std::optional<ResidueNumber> ParseResidueNumber(std::string_view text)
{
    ResidueNumber parsed;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, parsed.number);
    if (error != std::errc() || stop == text.data()) return std::nullopt;
    parsed.insertion = std::string_view(stop, static_cast<std::size_t>(end - stop));
    if (!std::all_of(parsed.insertion.begin(), parsed.insertion.end(),
                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    return parsed;
}

// The whole value as a number, as the file writes it (a quoted value is text); NaN otherwise.
double Number(std::string_view text)
{
    double value = std::numeric_limits<double>::quiet_NaN();
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || stop != text.data() + text.size()) return std::numeric_limits<double>::quiet_NaN();
    return value;
}

// Columns 13-16 as Protein Data Bank files align names: a shorter name starts in column 14
// when its element has one letter, unless it starts with a digit ("1HB").
std::array<char, 4> AtomName(std::string_view atom, std::string_view element)
{
    std::string name(atom.substr(0, 4));
    const bool digitFirst = !name.empty() && std::isdigit(static_cast<unsigned char>(name[0]));
    if (name.size() < 4 && !digitFirst && element.size() < 2) name.insert(0, 1, ' ');
    std::array<char, 4> columns{' ', ' ', ' ', ' '};
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 4), columns.begin());
    return columns;
}

bool IsHydrogen(std::string_view element)
{
    return element == "H" || element == "D" || element == "h" || element == "d";
}

// One-character chain names: author identifiers of one character stay, each longer one gets
// a character no chain uses yet, once every character is taken never the previous chain's.
class ChainLetters {
public:
    explicit ChainLetters(std::set<char> used) : used_(std::move(used)) {}
    char letterOf(const std::string& name)
    {
        if (name.size() <= 1) return previous_ = name.empty() ? ' ' : name[0];
        auto found = given_.find(name);
        if (found == given_.end()) {
            static constexpr std::string_view kPool =
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
            while (next_ < kPool.size() && used_.count(kPool[next_])) ++next_;
            char letter = next_ < kPool.size() ? kPool[next_++] : kPool[reused_++ % kPool.size()];
            if (letter == previous_) letter = kPool[reused_++ % kPool.size()];
            used_.insert(letter);
            found = given_.emplace(name, letter).first;
        }
        return previous_ = found->second;
    }

private:
    std::set<char> used_;
    std::map<std::string, char> given_;
    std::size_t next_ = 0;
    std::size_t reused_ = 0;
    char previous_ = 0;
};

// The rows of the first model become residues as they come; the rows of later models are
// only counted by model.
class AtomTable : public CifItemHandler {
public:
    explicit AtomTable(const std::string& source) : source_(source) { positions_.fill(kAbsent); }

    bool wantsLoop(const std::vector<std::string_view>& tags, std::size_t line) override
    {
        if (decided_) return false;
        std::array<int, kColumns> positions;
        positions.fill(kAbsent);
        for (std::size_t t = 0; t < tags.size(); ++t)
            for (int c = 0; c < kColumns; ++c)
                if (SameCifTag(tags[t], kTags[c])) positions[c] = static_cast<int>(t);
        if (positions[kX] == kAbsent) return false;
        // The loop of the coordinates is the atom table, whether it is whole or not.
        decided_ = true;
        loopLine_ = line;
        if (std::any_of(positions.begin(), positions.begin() + kRequiredColumns, [](int p) { return p == kAbsent; }))
            return false;
        positions_ = positions;
        return true;
    }

    void row(const std::vector<CifValue>& values) override
    {
        if (positions_[kLabelAtom] == kAbsent && positions_[kAuthAtom] == kAbsent)
            throw StructureFormatError(CifLineMessage(source_, loopLine_, "the atom table names no atoms"));
        std::array<CifValue, kColumns> row;
        for (int c = 0; c < kColumns; ++c)
            if (positions_[c] != kAbsent) row[c] = values[static_cast<std::size_t>(positions_[c])];
        add(row, values);
    }

    // An atom table of a single atom is written as pairs.
    void pair(std::string_view tag, const CifValue& value) override
    {
        for (int c = 0; c < kColumns; ++c)
            if (SameCifTag(tag, kTags[c])) pairs_[c] = value;
    }

    StructureFileContent finish()
    {
        const bool pairsHoldAnAtom =
            std::all_of(pairs_.begin(), pairs_.begin() + kRequiredColumns, [](const auto& p) { return p.has_value(); });
        if (!decided_ && pairsHoldAnAtom) {
            std::vector<CifValue> values;
            for (int c = 0; c < kColumns; ++c) {
                if (!pairs_[c]) continue;
                positions_[c] = static_cast<int>(values.size());
                values.push_back(*pairs_[c]);
            }
            loopLine_ = values.front().line;
            row(values);
        }
        nameChains();
        content_.modelsLeftOut = models_.empty() ? 0 : static_cast<int>(models_.size()) - 1;
        return std::move(content_);
    }

private:
    static constexpr int kAbsent = -1;

    // The value of a column; empty when the table lacks it or the value is null.
    static std::string_view Value(const std::array<CifValue, kColumns>& row, int column) { return row[column].text(); }
    static std::string_view ValueOf(const std::array<CifValue, kColumns>& row, int preferred, int other)
    {
        return row[preferred].raw.empty() || row[preferred].isNull() ? Value(row, other) : Value(row, preferred);
    }

    void add(const std::array<CifValue, kColumns>& row, const std::vector<CifValue>& values)
    {
        const std::string_view model = Value(row, kModel);
        if (models_.empty()) models_.emplace(firstModel_ = model);
        if (model != firstModel_) {
            inFirstModel_ = false;
            if (models_.find(model) == models_.end()) models_.emplace(model);
            return;
        }
        if (!inFirstModel_) return;

        const std::string_view chain = ValueOf(row, kAuthChain, kLabelChain);
        if (chain.size() == 1) singleLetterChains_.insert(chain[0]);
        const std::string_view numberText = Value(row, kNumber);
        const std::optional<ResidueNumber> number = ParseResidueNumber(numberText);
        if (!number) {
            std::string what = "residue number ";
            what.append(numberText).append(" out of range or unreadable in the row\n");
            for (std::size_t v = 0; v < values.size(); ++v) what.append(v == 0 ? "" : " ").append(values[v].raw);
            throw StructureFormatError(CifLineMessage(source_, row[kNumber].line, what));
        }
        const std::string_view residueName = ValueOf(row, kAuthResidue, kLabelResidue);
        // Of the other groups only modified amino acids belong to the chain; not water, not ligands.
        if (Value(row, kGroup) == "HETATM" && !IsModifiedAminoAcid(residueName)) return;

        std::string insertion(number->insertion);
        insertion += Value(row, kInsertion);
        if (content_.residues.empty() || chain != held_.chain || residueName != held_.name ||
            numberText != held_.number || insertion != held_.insertion) {
            if (content_.residues.empty() || chain != held_.chain)
                chainRuns_.push_back({content_.residues.size(), std::string(chain)});
            held_ = {std::string(chain), std::string(residueName), std::string(numberText), insertion};
            std::string shown = std::to_string(number->number);
            if (shown.size() < 4) shown.insert(0, 4 - shown.size(), ' ');
            content_.residues.push_back(
                {' ', held_.chain + shown + (insertion.empty() ? " " : insertion) + ' ', ResidueType(residueName), {}, {}});
        }
        StructureResidue& residue = content_.residues.back();
        const std::string_view element = Value(row, kElement);
        if (residue.type == kUnknownResidueType || IsHydrogen(element)) return;
        StructureAtom atom;
        atom.name = AtomName(ValueOf(row, kAuthAtom, kLabelAtom), element);
        atom.position = UsablePosition(Number(row[kX].raw), Number(row[kY].raw), Number(row[kZ].raw));
        AddAtom(content_, residue, atom);
    }

    // Chain letters are given once every one-character name of the first model is known.
    void nameChains()
    {
        ChainLetters letters(singleLetterChains_);
        for (std::size_t run = 0; run < chainRuns_.size(); ++run) {
            const char letter = letters.letterOf(chainRuns_[run].chain);
            const std::size_t end = run + 1 < chainRuns_.size() ? chainRuns_[run + 1].first : content_.residues.size();
            for (std::size_t r = chainRuns_[run].first; r < end; ++r) content_.residues[r].chain = letter;
        }
    }

    const std::string& source_;
    StructureFileContent content_;
    bool decided_ = false; // the coordinates' loop was seen
    std::size_t loopLine_ = 0;
    std::array<int, kColumns> positions_;
    std::array<std::optional<CifValue>, kColumns> pairs_;

    std::string firstModel_;
    std::set<std::string, std::less<>> models_;
    bool inFirstModel_ = true;

    struct HeldResidue {
        std::string chain, name, number, insertion;
    } held_;
    struct ChainRun {
        std::size_t first; // residue index
        std::string chain;
    };
    std::vector<ChainRun> chainRuns_;
    std::set<char> singleLetterChains_;
};

} // namespace

StructureFileContent ReadMmcifText(std::string_view mmcif, const std::string& name)
{
    AtomTable table(name);
    WalkCifText(mmcif, name, table);
    return table.finish();
}

// The atom table of an mmCIF text, read through gemmi's CIF parser. The rows are walked here
// rather than through gemmi's structure builder, which looks every new residue up among all
// residues of its chain: hours for a chain of a few hundred thousand residues.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <map>
#include <set>
#include <string_view>

#include <gemmi/cif.hpp>

#include "struct3d/ResidueTypes.h"
#include "struct3d/StructureSource.h"

namespace {

namespace cif = gemmi::cif;

// Columns of the atom table, in the order of Tags(); gemmi wants a required one first.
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
};

const std::vector<std::string>& Tags()
{
    static const std::vector<std::string> tags{
        "Cartn_x",        "Cartn_y",        "Cartn_z",        "auth_seq_id",        "?group_PDB",
        "?type_symbol",   "?label_atom_id", "?auth_atom_id",  "?label_comp_id",     "?auth_comp_id",
        "?label_asym_id", "?auth_asym_id",  "?pdbx_PDB_ins_code", "?pdbx_PDB_model_num",
    };
    return tags;
}

// Lone CR line ends (old Macintosh files) become LF; gemmi's parser knows only LF and CR LF.
void NormaliseLineEnds(std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) text[i] = '\n';
}

std::string Value(const cif::Table::Row& row, int column)
{
    return row.has(column) ? cif::as_string(row[column]) : std::string();
}

std::string ValueOf(const cif::Table::Row& row, int preferred, int other)
{
    return row.has2(preferred) ? cif::as_string(row[preferred]) : Value(row, other);
}

// The row as the file holds it, every column in the file's order.
std::string RowText(cif::Table& table, const cif::Table::Row& row)
{
    const cif::Loop* loop = table.get_loop();
    if (!loop) return {};
    const std::size_t width = loop->width();
    std::string text;
    for (std::size_t c = 0; c < width; ++c)
        text += (c == 0 ? "" : " ") + loop->values[static_cast<std::size_t>(row.row_index) * width + c];
    return text;
}

// The residue number as an int; old files append the insertion code to it ("15A").
struct ResidueNumber {
    int number = 0;
    std::string insertion;
};

std::optional<ResidueNumber> ParseResidueNumber(const std::string& text)
{
    ResidueNumber parsed;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, parsed.number);
    if (error != std::errc() || stop == text.data()) return std::nullopt;
    parsed.insertion.assign(stop, end);
    if (!std::all_of(parsed.insertion.begin(), parsed.insertion.end(),
                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    return parsed;
}

double Number(const std::string& text)
{
    double value = std::numeric_limits<double>::quiet_NaN();
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || stop != text.data() + text.size()) return std::numeric_limits<double>::quiet_NaN();
    return value;
}

// Columns 13-16 as Protein Data Bank files align names: a shorter name starts in column 14
// when its element has one letter, unless it starts with a digit ("1HB").
std::array<char, 4> AtomName(const std::string& atom, const std::string& element)
{
    std::string name = atom.substr(0, 4);
    const bool digitFirst = !name.empty() && std::isdigit(static_cast<unsigned char>(name[0]));
    if (name.size() < 4 && !digitFirst && element.size() < 2) name.insert(0, 1, ' ');
    std::array<char, 4> columns{' ', ' ', ' ', ' '};
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 4), columns.begin());
    return columns;
}

bool IsHydrogen(const std::string& element)
{
    return element == "H" || element == "D" || element == "h" || element == "d";
}

// One-character chain names: author identifiers of one character stay, each longer one gets
// a character no chain uses yet, once every character is taken never the previous chain's.
class ChainLetters {
public:
    explicit ChainLetters(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            if (name.size() == 1) used_.insert(name[0]);
    }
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

} // namespace

StructureFileContent ReadMmcifText(std::string& mmcif, const std::string& name)
{
    NormaliseLineEnds(mmcif);
    cif::Document document;
    try {
        document = cif::read_memory(mmcif.data(), mmcif.size(), name.c_str());
    } catch (const std::exception& error) {
        throw StructureFormatError(error.what());
    }
    // The parsed document holds copies of every value: the text is no longer needed.
    std::string().swap(mmcif);
    StructureFileContent content;
    if (document.blocks.empty()) return content;
    cif::Table table = document.blocks.front().find("_atom_site.", Tags());
    if (!table.ok() || table.length() == 0) return content;
    if (!table.has_column(kLabelAtom) && !table.has_column(kAuthAtom))
        throw StructureFormatError(name + ": the atom table names no atoms");

    // Chain runs of the first model, for their one-character names.
    const std::string firstModel = Value(table[0], kModel);
    std::vector<std::string> chainNames;
    for (auto row : table) {
        if (Value(row, kModel) != firstModel) break;
        std::string chain = ValueOf(row, kAuthChain, kLabelChain);
        if (chainNames.empty() || chainNames.back() != chain) chainNames.push_back(std::move(chain));
    }
    ChainLetters letters(chainNames);

    std::set<std::string> models{firstModel};
    std::string heldKey;
    char chainLetter = ' ';
    std::string heldChain;
    bool inFirstModel = true;
    for (auto row : table) {
        std::string model = Value(row, kModel);
        if (model != firstModel) {
            inFirstModel = false;
            models.insert(std::move(model));
            continue;
        }
        if (!inFirstModel) continue;

        const std::string numberText = Value(row, kNumber);
        const std::optional<ResidueNumber> number = ParseResidueNumber(numberText);
        if (!number)
            throw StructureFormatError(name + ": residue number " + numberText + " out of range or unreadable in the line\n" +
                                       RowText(table, row));
        const std::string residueName = ValueOf(row, kAuthResidue, kLabelResidue);
        // Of the other groups only modified amino acids belong to the chain; not water, not ligands.
        if (Value(row, kGroup) == "HETATM" && !IsModifiedAminoAcid(residueName)) continue;
        const int type = ResidueType(residueName);

        const std::string chain = ValueOf(row, kAuthChain, kLabelChain);
        const std::string insertion = number->insertion + Value(row, kInsertion);
        const std::string key = chain + '\n' + residueName + '\n' + numberText + '\n' + insertion;
        if (content.residues.empty() || key != heldKey) {
            if (content.residues.empty() || chain != heldChain) chainLetter = letters.letterOf(chain);
            heldChain = chain;
            heldKey = key;
            std::string shown = std::to_string(number->number);
            if (shown.size() < 4) shown.insert(0, 4 - shown.size(), ' ');
            content.residues.push_back({chainLetter, chain + shown + (insertion.empty() ? " " : insertion) + ' ', type, {}, {}});
        }
        StructureResidue& residue = content.residues.back();
        const std::string element = Value(row, kElement);
        if (residue.type == kUnknownResidueType || IsHydrogen(element)) continue;
        StructureAtom atom;
        atom.name = AtomName(ValueOf(row, kAuthAtom, kLabelAtom), element);
        atom.position = UsablePosition(Number(row[kX]), Number(row[kY]), Number(row[kZ]));
        AddAtom(content, residue, atom);
    }
    content.modelsLeftOut = static_cast<int>(models.size()) - 1;
    return content;
}

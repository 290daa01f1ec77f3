/*
 * Maps residue names to type numbers and one-letter codes, and lists the atoms stored for a
 * residue. Names are looked up in kTypes first; gemmi's table is asked only about names missing
 * there, to find the parent of a modified amino acid. A type gives a letter, and the letter
 * selects the slot list, which is assembled from a common backbone and the SideChains table. Type
 * numbers are positions in kTypes and parent numbers are positions in the finished slot lists, so
 * reordering either changes what the numbers mean.
 */
#include "struct3d/ResidueTypes.h"

#include <array>
#include <cctype>
#include <string>
#include <map>
#include <vector>

#include <gemmi/resinfo.hpp>

namespace {

struct TypeEntry {
    std::string_view name;
    char letter;
};

// Index = type; the last entry stands for every unrecognised name.
constexpr std::array<TypeEntry, 21> kTypes{{
    {"GLY", 'G'}, {"ALA", 'A'}, {"VAL", 'V'}, {"ILE", 'I'}, {"LEU", 'L'}, {"PHE", 'F'}, {"PRO", 'P'},
    {"MET", 'M'}, {"TRP", 'W'}, {"CYS", 'C'}, {"SER", 'S'}, {"THR", 'T'}, {"ASN", 'N'}, {"GLN", 'Q'},
    {"TYR", 'Y'}, {"HIS", 'H'}, {"ASP", 'D'}, {"GLU", 'E'}, {"LYS", 'K'}, {"ARG", 'R'}, {"", 'X'},
}};

// Side-chain slots from slot 4 on; every residue but glycine first gets N, C, O and CB.
struct SideChain {
    char letter;
    // Parents count in the finished list, not in this vector: 3 is CB and 4 is the first entry
    // here. For 'K', the atoms CG, CD, CE and NZ fill slots 4 to 7 and have the parents 3 to 6.
    std::vector<AtomSlot> slots;
};

const std::vector<SideChain>& SideChains()
{
    static const std::vector<SideChain> table{
        {'A', {}},
        {'C', {{"SG", 3}}},
        {'S', {{"OG", 3}}},
        {'T', {{"OG1", 3}, {"CG2", 3}}},
        {'V', {{"CG1", 3}, {"CG2", 3}}},
        {'P', {{"CG", 3}, {"CD", 4}}},
        {'I', {{"CG1", 3}, {"CG2", 3}, {"CD", 4}}},
        {'L', {{"CG", 3}, {"CD1", 4}, {"CD2", 4}}},
        {'M', {{"CG", 3}, {"SD", 4}, {"CE", 5}}},
        {'D', {{"CG", 3}, {"OD1", 4}, {"OD2", 4}}},
        {'N', {{"CG", 3}, {"OD1", 4}, {"ND2", 4}}},
        {'E', {{"CG", 3}, {"CD", 4}, {"OE1", 5}, {"OE2", 5}}},
        {'Q', {{"CG", 3}, {"CD", 4}, {"OE1", 5}, {"NE2", 5}}},
        {'K', {{"CG", 3}, {"CD", 4}, {"CE", 5}, {"NZ", 6}}},
        {'H', {{"CG", 3}, {"ND1", 4}, {"CD2", 4}, {"CE1", 5}, {"NE2", 7}}},
        {'F', {{"CG", 3}, {"CD1", 4}, {"CD2", 4}, {"CE1", 5}, {"CE2", 6}, {"CZ", 7}}},
        {'Y', {{"CG", 3}, {"CD1", 4}, {"CD2", 4}, {"CE1", 5}, {"CE2", 6}, {"CZ", 8}, {"OH", 9}}},
        {'R', {{"CG", 3}, {"CD", 4}, {"NE", 5}, {"CZ", 6}, {"NH1", 7}, {"NH2", 7}}},
        {'W', {{"CG", 3}, {"CD1", 4}, {"CD2", 4}, {"NE1", 5}, {"CE2", 6}, {"CE3", 6}, {"CZ2", 8},
               {"CZ3", 9}, {"CH", 11}}},
    };
    return table;
}

std::map<char, std::vector<AtomSlot>> BuildSlotTable()
{
    // The blank in a key takes part in the comparison, so "N " does not match ND2 and "C " does
    // not match CA. A missing O falls back to slot 1, the C.
    const std::vector<AtomSlot> backbone{{"N ", kAtCA}, {"C ", kAtCA}, {"O ", 1}};
    std::map<char, std::vector<AtomSlot>> table{{'G', backbone}};
    for (const SideChain& chain : SideChains()) {
        std::vector<AtomSlot> slots = backbone;
        slots.push_back({"CB", kAtCA});
        slots.insert(slots.end(), chain.slots.begin(), chain.slots.end());
        table.emplace(chain.letter, std::move(slots));
    }
    return table;
}

} // namespace

int GetType(std::string_view residueName)
{
    if (residueName == "HID") return GetType("HIS");
    for (int type = 0; type < kUnknownResidueType; ++type)
        if (kTypes[type].name == residueName) return type;
    return kUnknownResidueType;
}

int ResidueType(std::string_view residueName)
{
    const std::size_t first = residueName.find_first_not_of(' ');
    if (first == std::string_view::npos) return kUnknownResidueType;
    const std::string_view name = residueName.substr(first, residueName.find_last_not_of(' ') + 1 - first);
    const int type = GetType(name);
    if (type != kUnknownResidueType) return type;
    // gemmi's table gives a modified amino acid its parent's letter in lower case.
    const gemmi::ResidueInfo info = gemmi::find_tabulated_residue(std::string(name));
    // Amino acids that gemmi calls standard but kTypes lacks stay unknown. MSE passes: its 'm'
    // becomes 'M', the letter of type 7.
    if (!info.is_amino_acid() || info.is_standard()) return kUnknownResidueType;
    const char parent = static_cast<char>(std::toupper(static_cast<unsigned char>(info.one_letter_code)));
    for (int candidate = 0; candidate < kUnknownResidueType; ++candidate)
        if (kTypes[candidate].letter == parent) return candidate;
    return kUnknownResidueType;
}

bool IsModifiedAminoAcid(std::string_view residueName)
{
    const std::size_t first = residueName.find_first_not_of(' ');
    // Blanks have to go before GetType, which compares whole names. An all-blank name is cut to
    // nothing below and gives false.
    const std::string_view name = first == std::string_view::npos ? residueName : residueName.substr(first);
    return GetType(name.substr(0, name.find(' '))) == kUnknownResidueType &&
           ResidueType(residueName) != kUnknownResidueType;
}

char TypeLetter(int type)
{
    return (type >= 0 && type < kUnknownResidueType) ? kTypes[type].letter : 'X';
}

std::string_view TypeName(char letter)
{
    for (int type = 0; type < kUnknownResidueType; ++type)
        if (kTypes[type].letter == letter) return kTypes[type].name;
    return {};
}

const std::vector<AtomSlot>& AtomSlots(char letter)
{
    // Built on the first call and never changed, so returned references stay valid, and C++ makes
    // this initialisation thread-safe. Letters without an entry, such as 'X', share one empty
    // list.
    static const std::map<char, std::vector<AtomSlot>> table = BuildSlotTable();
    static const std::vector<AtomSlot> none;
    const auto found = table.find(letter);
    return found == table.end() ? none : found->second;
}

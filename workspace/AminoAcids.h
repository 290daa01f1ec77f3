#pragma once
// Amino-acid letters and their columns in the property table.

#include <string_view>

// Column order of a property row: the twenty standard amino acids, then B and Z.
inline constexpr std::string_view kAminoAcidLetters = "ACDEFGHIKLMNPQRSTVWYBZ";
inline constexpr int kDotIndex = 254; // the '.' of the difference display
inline constexpr int kGapIndex = 255; // gaps and every other character

// Property-table column of a residue letter, upper or lower case alike.
constexpr int NumberAA(char letter)
{
    if (letter == '.') return kDotIndex;
    const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
    const std::size_t column = kAminoAcidLetters.find(upper);
    return column == std::string_view::npos ? kGapIndex : static_cast<int>(column);
}

#pragma once
// The formats a family can be written in, chosen by the extension of the file name.

#include <optional>
#include <string>

enum class FamilyFormat { Native, ClustalV, Pearson, Fasta };

// The format of a file name's extension, case ignored: .nsa native, .aln ClustalV, .ssq
// Pearson, .fa .fasta .faa FASTA; nullopt for any other.
std::optional<FamilyFormat> FamilyFormatOfName(const std::string& path);

// The extensions FamilyFormatOfName knows, for messages.
constexpr const char* kFamilyExtensions = ".nsa .aln .ssq .fa .fasta .faa";

#pragma once
// The one entry point of the aligner module "clustal.so".
//
// DoClustalV(blocks): blocks is a null-terminated array of NUL-terminated texts, all of one
// length W, gaps written as '-'. Each text lies in a buffer of 3 * W + 1 bytes. The module
// replaces every text in place, in the same order, by the aligned residues of that entry:
// the same residues in the same order with gaps '-' between them, all texts of one new width
// W' <= 3 * W. It returns 0 on success and -1 on failure, in which case the texts may have
// been left as they were or partly written.

#include <cstdint>

using DoClustalVFn = std::int16_t (*)(char** blocks);

inline constexpr const char* kAlignerModule = "clustal.so";
inline constexpr int kAlignerGrowth = 3; // the aligned width is at most this many times the given one

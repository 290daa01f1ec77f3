#pragma once
// The entry points every import module exports, as the program calls them. Only
// 16-bit integers (32-bit in the wider forms), 8-byte reals and pointers to NUL-terminated
// text cross over.

#include <cstdint>

namespace plugin {

using IsValidGetSeqDllFn = int16_t (*)();
using IsValidFileFn = int16_t (*)(const char* path, void* owner);
using InitGetSeqFn = int16_t (*)(const char* path, void* owner, int16_t mode);
using GetSeqNumSeqsFn = int16_t (*)();
using GetSeqNameByNumFn = char* (*)(int16_t n);
using GetSeqByNumFn = int16_t (*)(int16_t n, char* buffer);
using GetSeqMaxLengthFn = int16_t (*)();
using GetActFn = double (*)(int16_t n);
using GetGroupFn = int16_t (*)(int16_t n);
using FinishGetSeqFn = int16_t (*)();

// Wider forms of the numbered entries, exported besides the 16-bit ones by modules that
// read families of more than 32,767 entries or columns (names end in "32"). The program
// uses them when a module exports all six; other modules are read as before.
using GetSeqNumSeqs32Fn = int32_t (*)();
using GetSeqMaxLength32Fn = int32_t (*)();
using GetSeqNameByNum32Fn = char* (*)(int32_t n);
using GetSeqByNum32Fn = int32_t (*)(int32_t n, char* buffer);
using GetAct32Fn = double (*)(int32_t n);
using GetGroup32Fn = int32_t (*)(int32_t n);

// Mode of InitGetSeq that chooses every entry without showing a dialog.
constexpr int16_t kChooseAll = 2;

} // namespace plugin

#define KELMOR_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

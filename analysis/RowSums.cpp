/*
 * Accumulates one row of values into running sums, weighted for several output lines at once or
 * squared into a single line.
 */
#include "analysis/RowSums.h"

// The widest vector registers the processor has, chosen when the program starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KELMOR_ROW_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define KELMOR_ROW_CLONES
#endif

KELMOR_ROW_CLONES void AddWeightedRow(const double* row, const double* weights, int lines, int count,
                                      std::size_t lineStride, double* out)
{
    for (int j = 0; j < lines; ++j) {
        double* line = out + static_cast<std::size_t>(j) * lineStride;
        const double w = weights[j];
        for (int i = 0; i < count; ++i) line[i] += w * row[i];
    }
}

KELMOR_ROW_CLONES void AddSquaredRow(const double* row, double sign, int count, double* squares)
{
    // A sign of -1 takes out a row added before, up to rounding.
    for (int i = 0; i < count; ++i) squares[i] += sign * row[i] * row[i];
}

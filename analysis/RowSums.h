#pragma once
// Sums over rows of many columns at once: one row's values of the columns lie side by
// side, and each row adds to lines of sums lying a fixed stride apart.

#include <cstddef>

// Adds weights[j] times row to line j, for j < lines; line j begins at out + j * lineStride.
void AddWeightedRow(const double* row, const double* weights, int lines, int count, std::size_t lineStride,
                    double* out);
// Adds sign times the square of each value of row to squares.
void AddSquaredRow(const double* row, double sign, int count, double* squares);

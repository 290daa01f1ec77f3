#pragma once
// Multiple linear regression with an intercept, its Fisher statistic and the
// confidence levels of the statistic and of every coefficient.
//
// Fits are solved by Householder QR on centred columns scaled to unit length, so that
// values far from zero and nearly collinear factors cost digits only in proportion to the
// condition of the centred design, never to its square. A design whose columns are
// dependent up to rounding is not fitted at all.
//
// Packed symmetric storage: the upper triangle by columns, m(m+1)/2 doubles; with
// 1-based i ≤ j, element (i, j) sits at 0-based index j(j−1)/2 + i − 1.

#include <array>
#include <limits>
#include <vector>

#include "workspace/Limits.h"

// Index of element (i, j), 1-based with i ≤ j, in packed storage.
constexpr int PackedIndex(int i, int j) { return j * (j - 1) / 2 + i - 1; }

// Least-squares fit of y on the n × m design matrix x (row after row). Writes the m
// coefficients b, the packed inverse of XᵀX into a, the n fitted values into f (which
// needs room for max(n, m) values) and the residual standard error s.
// Codes: 1 m < 1, 2 n < m, 3 the columns are linearly dependent up to rounding.
int LeastSquares(int n, int m, const double* x, const double* y, double* b, double* a, double* f, double& s);

// Confidence level of Fisher's statistic f with k and nu2 degrees of freedom, the value of
// the F(k, nu2) distribution function at f, as er computes it. Returns the code of the
// incomplete beta function; confidence is written only with code 0 or 6.
int FisherConfidence(int k, int nu2, double f, double& confidence);

// A fit that leaves nothing unexplained, up to rounding: its F is infinite.
inline bool IsExactFit(double fisher) { return fisher == std::numeric_limits<double>::infinity(); }

// The work blocks of one fit: the centred design, the factorisation, the packed inverse of
// the design's cross-products and the residual standard error; reused from fit to fit by
// callers that keep them.
struct RegressionWork {
    std::vector<double> design;
    std::vector<double> factors;
    std::vector<double> packed;
    double s = 0.0;
    bool solved = false; // the coefficients, packed and s hold a solution (also of an exact fit)
};

// The steps of er up to Fisher's statistic; the fitted values only where `fitted` is given.
// Returns 0 where er returns 0; 1 when the fit stopped early (fisher left as er leaves it:
// untouched, or a value not above 0); 2 when a positive F was written to fisher, and er
// would go on with the confidence levels.
int FisherFit(int n, int k, const std::array<const double*, kMaxFactors>& columns, const double* y, double* fitted,
              double* coef, double& fisher, RegressionWork& work);

// FisherFit's code and F for designs put together one factor column at a time, on the same
// rows and activities: the last columns can be taken back and others put in their place,
// and the columns kept are not worked on again. Every operation is FisherFit's, in its
// order, so that code and F are FisherFit's to the bit.
class ColumnwiseFit {
public:
    // Starts over on n rows with activities y, without factor columns.
    void Start(int n, const double* y);
    int Factors() const { return columns_ - 1; }
    // Keeps the first `factors` factor columns.
    void KeepFirst(int factors);
    // Puts in the next factor column (n values); at most kMaxFactors of them.
    void Append(const double* column);
    // FisherFit's code for the factor columns in; F in `fisher` with code 2.
    int Fit(double& fisher) const;

private:
    // The column at `index` of the design, the intercept at 0: scaled, reflected by the
    // columns before it, its own reflector made.
    void Reflect(int index, double noise);

    int n_ = 0;
    int columns_ = 0; // of the design, the intercept's included
    int failed_ = -1; // the first column that FisherFit finds dependent or without length
    // Design columns as their reflectors; Qᵀy after the reflectors of the first i columns,
    // with the squares below row i of it.
    std::vector<double> q_, qty_;
    std::array<double, kMaxFactors + 2> beta_{}, residual_{};
    double ySquares_ = 0;
};

// Regression of the n activities y on the first k factor columns (1 ≤ k ≤ 8), each of n
// values. Outputs k + 1 coefficients (intercept first) with the bounds of their confidence
// intervals at `level`, Student statistics and confidence levels, the n fitted values
// (room for max(n, k + 1)), Fisher's F and its confidence level.
// Returns 0 when k is out of range or k + 1 ≥ n; otherwise 1, even when a numerical stop left
// outputs unwritten: the caller sets `fisher` to 0 first and judges the fit by it.
int er(int n, int k, double level, const std::array<const double*, kMaxFactors>& columns,
       const double* y, double* fitted, double* coef, double* coefLow, double* coefHigh,
       double* student, double* coefConfidence, double& fisher, double& confidence);

// The leverage of each of the n rows in the fit of the first k columns with an intercept
// (the diagonal of the hat matrix), from the factorisation FisherFit uses. False when
// FisherFit would not fit the design.
bool Leverages(int n, int k, const std::array<const double*, kMaxFactors>& columns, double* leverage);

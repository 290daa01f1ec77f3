#pragma once
// Statistical distributions of the regression: the Gamma function, a ratio of Gamma
// functions, the regularized incomplete beta function and the tabulated Student
// critical values. Each routine returns 0 for success or a small positive error code.

// Gamma function. For x below 8, mode 1 and g = Γ(x); from 8 on, mode 2 and g = ln Γ(x).
// Codes: 1 x ≤ 0, 2 zero denominator, 3 x(x+1) ≤ 0.
int GammaValue(double x, double& g, int& mode);

// r = Γ(a+1) / (Γ(b+1) Γ(a−b+1)) in mode 1, or its logarithm in mode 2 (whenever one of the
// Gamma values came as a logarithm). Codes: 1 a+1 ≤ 0, 2 b+1 < 0, 3 a−b+1 ≤ 0, 4 to 6 Gamma of
// the first, second, third argument failed, 7 zero denominator, 8 to 10 logarithm of a
// non-positive value.
int BinomialRatio(double a, double b, double& r, int& mode);

// value = I_x(a, b), the regularized incomplete beta function, by a continued fraction of
// fixed length. Codes: 1 a < 0.5, 2 b < 0.5, 3 x outside [0, 1], 4 ratio of Gamma functions
// failed, 5 zero in the continued fraction, 6 result outside [0, 1] (still written).
int IncompleteBeta(double a, double b, double x, double& value);

// Two-sided Student critical value for nu degrees of freedom: the 99% table when p is
// exactly 0.995, the 95% table otherwise; 0 for nu ≤ 0.
double StudentQuantile(int nu, double p);

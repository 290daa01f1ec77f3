#pragma once
// Statistical distributions of the regression: the Gamma function, a ratio of Gamma
// functions and the regularized incomplete beta function of the confidence levels shown
// (each returns 0 for success or a small positive error code), and the exact tail
// probabilities and Student quantiles behind the ranking and the intervals.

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

// ln I_x(a, b) for a, b > 0, with y = 1 − x given separately so that neither tail loses
// digits. Relative accuracy of I about 1e-13 down to I = 1e-300 and far below (the
// logarithm does not underflow); −∞ for x = 0.
double LogIncompleteBeta(double a, double b, double x, double y);

// ln P(F(k, nu2) ≥ f), the exact p-value of Fisher's statistic in log space; 0 for f ≤ 0.
double LogFisherPValue(int k, int nu2, double f);

// ln P(|T| ≥ |t|), the two-sided p-value of Student's statistic t with nu degrees of
// freedom in log space; 0 for nu ≤ 0.
double LogStudentTwoSidedP(int nu, double t);

// The exact Student quantile: t with P(T ≤ t) = p for nu degrees of freedom and
// 0.5 ≤ p < 1 (0.975 gives the two-sided 95% critical value); 0 for nu ≤ 0.
double StudentQuantile(int nu, double p);

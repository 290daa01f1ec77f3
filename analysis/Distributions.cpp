#include "analysis/Distributions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace {

// Rational approximation of Γ(2 + f) for 0 ≤ f < 1, numerator and denominator by Horner.
double GammaNumerator(double f)
{
    return ((((((0.7780795856133006 * f + 6.126067450336084) * f + 48.95434622790994) * f
              + 222.1123961680118) * f + 893.5818045237498) * f + 2077.4597938941874) * f)
           + 3786.0105034825724;
}

double GammaDenominator(double f)
{
    return ((((((f - 13.400414785781349) * f + 50.78847532889541) * f + 83.55005866791977) * f
              - 867.230987531103) * f + 476.79386050368794) * f)
           + 3786.010503482572;
}

// ln Γ(x) for x > 0, without the sign global of std::lgamma, so that workers may call it.
double LogGamma(double x)
{
    int sign = 0;
    return lgamma_r(x, &sign);
}

double LogBeta(double a, double b) { return LogGamma(a) + LogGamma(b) - LogGamma(a + b); }

// The continued fraction of I_x(a, b) (modified Lentz), fast for x < (a + 1) / (a + b + 2).
double BetaFraction(double a, double b, double x)
{
    constexpr double kTiny = 1e-300;
    constexpr double kTolerance = 4e-16;
    constexpr int kMostSteps = 100000;
    auto guard = [](double v) { return std::fabs(v) < kTiny ? kTiny : v; };
    double c = 1;
    double d = 1 / guard(1 - (a + b) * x / (a + 1));
    double h = d;
    for (int m = 1; m <= kMostSteps; ++m) {
        const double m2 = 2.0 * m;
        double step = m * (b - m) * x / ((a - 1 + m2) * (a + m2));
        d = 1 / guard(1 + step * d);
        c = guard(1 + step / c);
        h *= d * c;
        step = -(a + m) * (a + b + m) * x / ((a + m2) * (a + 1 + m2));
        d = 1 / guard(1 + step * d);
        c = guard(1 + step / c);
        const double change = d * c;
        h *= change;
        if (std::fabs(change - 1) <= kTolerance) break;
    }
    return h;
}

// ln P(T ≥ t) and ln of the density at t, for Student's T with nu degrees of freedom and t > 0.
double LogStudentTail(double nu, double t)
{
    const double t2 = t * t;
    return std::log(0.5) + LogIncompleteBeta(nu / 2, 0.5, nu / (nu + t2), t2 / (nu + t2));
}

double LogStudentDensity(double nu, double t)
{
    return LogGamma((nu + 1) / 2) - LogGamma(nu / 2) - 0.5 * std::log(nu * std::numbers::pi)
           - (nu + 1) / 2 * std::log1p(t * t / nu);
}

// A start for the quantile search: the normal quantile (Abramowitz and Stegun 26.2.23)
// widened for nu by the first terms of the Cornish–Fisher expansion.
double StudentStart(double nu, double p)
{
    const double w = std::sqrt(-2 * std::log(1 - p));
    const double z = w - (2.515517 + 0.802853 * w + 0.010328 * w * w)
                             / (1 + 1.432788 * w + 0.189269 * w * w + 0.001308 * w * w * w);
    return z + (z * z * z + z) / (4 * nu) + (5 * std::pow(z, 5) + 16 * z * z * z + 3 * z) / (96 * nu * nu);
}

} // namespace

int GammaValue(double x, double& g, int& mode)
{
    if (x <= 0) return 1;
    if (x >= 8) {
        // Stirling series for ln Γ(x).
        mode = 2;
        const double z = 1.0 / (x * x);
        const double series =
            (((0.000766345188 * z - 0.00059409561052) * z + 0.0007936431104845) * z
             - 0.00277777775657725) * z + 0.08333333333331693;
        g = (x - 0.5) * std::log(x) - x + 0.9189385332046728 + series / x;
        return 0;
    }
    mode = 1;
    if (x == 2) {
        g = 1.0;
        return 0;
    }
    if (x == 3) {
        g = 2.0;
        return 0;
    }
    double whole = 0;
    const double f = std::modf(x, &whole);
    const int wholeSteps = static_cast<int>(whole + 0.01);
    const double q = GammaDenominator(f);
    if (q == 0) return 2;
    const double r = GammaNumerator(f) / q; // ≈ Γ(2 + f)
    switch (wholeSteps) {
    case 2: g = r; break;
    case 1: g = r / x; break;
    case 0: {
        const double d = x * (x + 1);
        if (d <= 0) return 3;
        g = r / d;
        break;
    }
    default: {
        double product = r;
        for (int i = 2; i < wholeSteps; ++i) product *= i + f;
        g = product;
        break;
    }
    }
    return 0;
}

int BinomialRatio(double a, double b, double& r, int& mode)
{
    if (a + 1 <= 0) return 1;
    if (b + 1 < 0) return 2;
    if (a - b + 1 <= 0) return 3;
    const double arguments[3] = {a + 1, b + 1, a - b + 1};
    double g[3];
    int modes[3];
    for (int i = 0; i < 3; ++i)
        if (GammaValue(arguments[i], g[i], modes[i]) != 0) return 4 + i;
    if (modes[0] == 1 && modes[1] == 1 && modes[2] == 1) {
        const double denominator = g[1] * g[2];
        if (denominator == 0) return 7;
        r = g[0] / denominator;
        mode = 1;
        return 0;
    }
    for (int i = 0; i < 3; ++i) {
        if (modes[i] != 1) continue;
        if (g[i] <= 0) return 8 + i;
        g[i] = std::log(g[i]);
    }
    r = g[0] - g[1] - g[2];
    mode = 2;
    return 0;
}

int IncompleteBeta(double a, double b, double x, double& value)
{
    if (a < 0.5) return 1;
    if (b < 0.5) return 2;
    if (x < 0 || x > 1) return 3;
    if (x == 0) {
        value = 0;
        return 0;
    }
    if (x == 1) {
        value = 1;
        return 0;
    }
    double p = x;
    double q = 1 - x;
    if (q <= 0) {
        value = 1;
        return 0;
    }
    if (q >= 1) {
        value = 0;
        return 0;
    }
    double lp = std::log(p);
    double lq = std::log(q);
    double A = a;
    double B = b;
    double acc = 0;
    auto swapTails = [&] {
        std::swap(A, B);
        std::swap(lp, lq);
        std::swap(p, q);
    };
    // Work on the tail where the continued fraction converges fast.
    if (p > q) swapTails();
    if (A + 1 - std::max(A + B - 1, 0.0) * std::exp(1.2 * lp) < 0) swapTails();
    const bool swapped = A != a || B != b || p != x;

    double r = 0;
    int mode = 0;
    if (A < 1) {
        // I_p(A, B) = I_p(A+1, B) + p^A q^B Γ(A+B) / (Γ(A+1) Γ(B)).
        if (BinomialRatio(std::max(A + B - 1, 0.0), A, r, mode) != 0) return 4;
        acc += mode == 1 ? std::exp(A * lp + B * lq) * r : std::exp(A * lp + r + B * lq);
        A += 1;
    }

    const double rho = p / q;
    double f = 1;
    for (int K = 80; K >= 1; --K) {
        const double e = (A + B - 1 + K) * K * rho / ((A + 2 * K) * (A + 2 * K - 1));
        const double o = (B - K) * (A - 1 + K) * rho / ((A + 2 * K - 2) * (A + 2 * K - 1));
        if (f == 0) return 5;
        f = 1 + e / f;
        if (f == 0) return 5;
        f = 1 - o / f;
    }
    if (f == 0) return 5;
    f = 1 / f;
    if (BinomialRatio(std::max(A + B - 1, 0.0), A, r, mode) != 0) return 4;
    f = mode == 1 ? std::exp(A * lp + (B - 1) * lq) * r * f : std::exp(A * lp + r + (B - 1) * lq) * f;

    double result = acc + f;
    if (swapped) result = 1 - result;
    value = result;
    return result < 0 || result > 1 ? 6 : 0;
}

double LogIncompleteBeta(double a, double b, double x, double y)
{
    if (x <= 0) return -std::numeric_limits<double>::infinity();
    if (y <= 0) return 0;
    const double logFront = a * std::log(x) + b * std::log(y) - LogBeta(a, b);
    if (x < (a + 1) / (a + b + 2)) return logFront - std::log(a) + std::log(BetaFraction(a, b, x));
    // The other tail converges fast here, and I is not small, so 1 − its complement keeps its digits.
    const double complement = std::exp(logFront - std::log(b) + std::log(BetaFraction(b, a, y)));
    return std::log1p(-complement);
}

double LogFisherPValue(int k, int nu2, double f)
{
    if (f <= 0 || k < 1 || nu2 < 1) return 0;
    const double kf = k * f;
    const double total = kf + nu2;
    return LogIncompleteBeta(nu2 / 2.0, k / 2.0, nu2 / total, kf / total);
}

double LogStudentTwoSidedP(int nu, double t)
{
    if (nu <= 0 || t == 0) return 0;
    const double t2 = t * t;
    return LogIncompleteBeta(nu / 2.0, 0.5, nu / (nu + t2), t2 / (nu + t2));
}

double StudentQuantile(int nu, double p)
{
    if (nu <= 0 || !(p > 0.5)) return 0;
    if (p >= 1) return std::numeric_limits<double>::infinity();
    // Every fit of a run asks for the same few values.
    struct Known {
        int nu = 0;
        double p = 0, t = 0;
    };
    thread_local Known last;
    if (last.nu == nu && last.p == p) return last.t;

    // Newton's method on ln P(T ≥ t) against u = ln t, which is nearly straight for heavy
    // tails, kept inside a bracket that halves whenever a step would leave it.
    const double v = nu;
    const double target = std::log1p(-p);
    auto excess = [&](double u) { return LogStudentTail(v, std::exp(u)) - target; };
    double u = std::log(std::max(StudentStart(v, p), 1e-3));
    double low = u, high = u;
    while (excess(low) < 0) low -= 1;
    while (excess(high) > 0) high += 1;
    for (int step = 0; step < 200; ++step) {
        const double t = std::exp(u);
        const double logTail = LogStudentTail(v, t);
        const double g = logTail - target;
        if (g > 0) low = u;
        else high = u;
        const double slope = -t * std::exp(LogStudentDensity(v, t) - logTail);
        double next = u - g / slope;
        if (!(next > low && next < high)) next = (low + high) / 2;
        const double change = next - u;
        u = next;
        if (std::fabs(change) <= 1e-15 * std::max(1.0, std::fabs(u)) || high - low <= 1e-15) break;
    }
    last = {nu, p, std::exp(u)};
    return last.t;
}

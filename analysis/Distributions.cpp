#include "analysis/Distributions.h"

#include <algorithm>
#include <cmath>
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

// Student critical values for ν = 1..30, 40, 60 and ∞, kept in single precision as
// the published tables are.
constexpr float kStudent95[33] = {
    12.706f, 4.303f, 3.182f, 2.776f, 2.571f, 2.447f, 2.365f, 2.306f, 2.262f, 2.228f, 2.201f,
    2.179f,  2.160f, 2.145f, 2.131f, 2.120f, 2.110f, 2.101f, 2.093f, 2.086f, 2.080f, 2.074f,
    2.069f,  2.064f, 2.060f, 2.056f, 2.052f, 2.048f, 2.045f, 2.042f, 2.021f, 2.000f, 1.960f};
constexpr float kStudent99[33] = {
    63.657f, 9.925f, 5.841f, 4.604f, 4.032f, 3.707f, 3.499f, 3.355f, 3.250f, 3.169f, 3.106f,
    3.055f,  3.012f, 2.977f, 2.947f, 2.921f, 2.898f, 2.878f, 2.861f, 2.845f, 2.831f, 2.819f,
    2.807f,  2.797f, 2.787f, 2.779f, 2.771f, 2.763f, 2.756f, 2.750f, 2.704f, 2.660f, 2.576f};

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

double StudentQuantile(int nu, double p)
{
    const float* table = p == 0.995 ? kStudent99 : kStudent95;
    if (nu <= 0) return 0;
    if (nu <= 30) return table[nu - 1];
    if (nu <= 34) return table[29];
    if (nu <= 50) return table[30];
    if (nu <= 79) return table[31];
    return table[32];
}

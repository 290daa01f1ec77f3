"""Reference figures for the numerical checks: least squares in exact rational arithmetic
and the exact p-value of F."""

import math
from fractions import Fraction

import numpy as np
from scipy import special


def exact_fit(y, x):
    """F and the coefficients of the least-squares fit in rational arithmetic: the normal
    equations of the values as stored, solved without rounding."""
    n, k = x.shape
    # Each column as whole numbers over one power of two: every double is such a fraction,
    # and the sums of products are then exact in Python's integers.
    columns = [[1] * n]
    scales = [1]
    for values in [x[:, j] for j in range(k)] + [y]:
        fractions = [Fraction(float(v)) for v in values]
        scale = max(f.denominator for f in fractions)
        columns.append([f.numerator * (scale // f.denominator) for f in fractions])
        scales.append(scale)
    m = k + 1
    def product(i, j):
        return Fraction(sum(u * v for u, v in zip(columns[i], columns[j])), scales[i] * scales[j])
    a = [[product(i, j) for j in range(m)] + [product(i, m)] for i in range(m)]
    xty = [row[m] for row in a]
    for c in range(m):
        pivot = next(r for r in range(c, m) if a[r][c] != 0)
        a[c], a[pivot] = a[pivot], a[c]
        for r in range(m):
            if r != c and a[r][c] != 0:
                factor = a[r][c] / a[c][c]
                a[r] = [u - factor * v for u, v in zip(a[r], a[c])]
    b = [a[i][m] / a[i][i] for i in range(m)]
    # With b solving the normal equations exactly, SSE = y'y - b'X'y and SST = y'y - n mean².
    yty = product(m, m)
    sst = yty - xty[0] * xty[0] / n
    sse = yty - sum(bj * v for bj, v in zip(b, xty))
    return float((sst - sse) / k / (sse / (n - m))), np.array([float(v) for v in b])


def exact_log_p(k, nu, f):
    """ln P(F(k, nu) >= f): a finite sum for even k, scipy's incomplete beta otherwise."""
    x = nu / (nu + k * f)
    a = nu / 2
    if k % 2 == 0:
        terms = [math.exp(math.lgamma(a + j) - math.lgamma(a) - math.lgamma(j + 1) + j * math.log1p(-x))
                 for j in range(k // 2)]
        return a * math.log(x) + math.log(math.fsum(terms))
    value = special.betainc(a, k / 2, x)
    return math.log(value) if value > 0 else None

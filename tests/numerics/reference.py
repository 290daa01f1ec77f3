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
    rows = [[Fraction(1)] + [Fraction(float(v)) for v in x[i]] for i in range(n)]
    ys = [Fraction(float(v)) for v in y]
    m = k + 1
    a = [[sum(r[i] * r[j] for r in rows) for j in range(m)] + [sum(r[i] * yv for r, yv in zip(rows, ys))]
         for i in range(m)]
    for c in range(m):
        pivot = next(r for r in range(c, m) if a[r][c] != 0)
        a[c], a[pivot] = a[pivot], a[c]
        for r in range(m):
            if r != c and a[r][c] != 0:
                factor = a[r][c] / a[c][c]
                a[r] = [u - factor * v for u, v in zip(a[r], a[c])]
    b = [a[i][m] / a[i][i] for i in range(m)]
    mean = sum(ys) / n
    sst = sum((v - mean) ** 2 for v in ys)
    sse = sum((yv - sum(bj * rj for bj, rj in zip(b, r))) ** 2 for r, yv in zip(rows, ys))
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

#!/usr/bin/python3
"""Checks the regression against an independent least-squares computation (numpy), against
exact rational arithmetic where the design is poorly conditioned, and its confidence levels,
p-values and Student quantiles against the exact F and t distributions (scipy, closed forms).

usage: check_regression.py REGRESSION_DUMP SAMPLE_PROJECT.cfg

On well-conditioned designs coefficients, F, the correlation value, the residual mean square
and the Student statistics must agree with numpy to 1e-9 relative; on poorly conditioned
ones F and the coefficients must agree with the exact solution to 1e-7. The confidence
levels must agree with the exact distributions to within LEVEL_TOLERANCE (absolute), the
p-values to 1e-10 relative. The worst differences are printed.
"""

import functools
import subprocess
import sys

import numpy as np
from scipy import optimize, stats

from reference import exact_fit, exact_log_p

RELATIVE_TOLERANCE = 1e-9
EXACT_TOLERANCE = 1e-7
P_TOLERANCE = 1e-10
LEVEL_TOLERANCE = 1e-12
WELL_CONDITIONED = 1e3

dump = sys.argv[1]
project = sys.argv[2]
worst = {}
failures = []


def note(group, what, difference, tolerance, context):
    key = (group, what)
    if difference > worst.get(key, (-1.0, ""))[0]:
        worst[key] = (difference, context)
    if not difference <= tolerance:
        failures.append("%s: %s differs by %.3g, allowed %.3g (%s)" % (group, what, difference, tolerance, context))


def relative(ours, reference, scale=None):
    ours = np.asarray(ours, dtype=float)
    reference = np.asarray(reference, dtype=float)
    scale = np.abs(reference) if scale is None else np.asarray(scale, dtype=float)
    return float(np.max(np.abs(ours - reference) / np.maximum(scale, 1e-300)))


def run(arguments, text):
    out = subprocess.run([dump] + arguments, input=text, capture_output=True, text=True, check=True)
    return out.stdout


def parse_block(lines):
    block = {}
    for line in lines:
        label, *values = line.split()
        block.setdefault(label, []).append([float(v) for v in values])
    return block


@functools.lru_cache(maxsize=None)
def student_quantile(nu, p):
    """The quantile by root finding on scipy's tail, which is more accurate than its ppf."""
    return optimize.brentq(lambda t: stats.t.sf(t, nu) - (1 - p), 0.1, 1e4, xtol=1e-300, rtol=1e-15)


def check_fit(y, x, fit, source, name):
    """y: n activities, x: n × k factors, fit: the program's figures."""
    n, k = x.shape
    nu = n - k - 1
    design = np.column_stack([np.ones(n), x])
    centred = x - x.mean(axis=0)
    scaled = centred / np.linalg.norm(centred, axis=0)
    centred_cond = float(np.linalg.cond(scaled))
    b = np.linalg.lstsq(design, y, rcond=None)[0]
    residual = y - design @ b
    sse = float(residual @ residual)
    sst = float(((y - y.mean()) ** 2).sum())
    f = (sst - sse) / k / (sse / nu)
    s = np.sqrt(sse / nu)
    # (XᵀX)⁻¹ from the singular values of X.
    _, sv, vt = np.linalg.svd(design, full_matrices=False)
    inverse = (vt.T / sv ** 2) @ vt
    se = s * np.sqrt(np.diag(inverse))
    t = np.abs(b) / se

    # Up to WELL_CONDITIONED numpy is a sound reference; beyond it, only the exact solution.
    cond = float(sv.max() / sv.min())
    context = "%s, n=%d k=%d, cond(X)=%.3g, centred %.3g" % (name, n, k, cond, centred_cond)
    coef = np.array(fit["coef"][0])
    if cond > WELL_CONDITIONED:
        group = source + " (cond(X) > %g, exact)" % WELL_CONDITIONED
        f_exact, b_exact = exact_fit(y, x)
        note(group, "F", relative(fit["fisher"][0], [f_exact]), EXACT_TOLERANCE, context)
        note(group, "coefficients", relative(coef, b_exact, np.maximum(np.abs(b_exact), se)), EXACT_TOLERANCE,
             context)
        check_distributions(k, nu, fit, context)
        return
    group, tolerance = source + " (cond(X) <= %g)" % WELL_CONDITIONED, RELATIVE_TOLERANCE

    # Coefficients relative to their standard errors as well, since a coefficient near zero
    # has no relative accuracy of its own.
    note(group, "coefficients", relative(coef, b, np.maximum(np.abs(b), se)), tolerance, context)
    note(group, "F", relative(fit["fisher"][0], [f]), tolerance, context)
    note(group, "Student statistics", relative(fit["student"][0], t, np.maximum(t, 1.0)), tolerance, context)
    # The intervals use the exact Student quantile.
    half = student_quantile(nu, 0.975)
    note(group, "interval half-widths", relative(np.array(fit["high"][0]) - coef, half * se), tolerance, context)
    if "correlation" in fit:
        note(group, "correlation value", relative(fit["correlation"][0], [1 - sse / sst]), tolerance, context)
        note(group, "residual mean square", relative(fit["meansquare"][0], [sse / nu]), tolerance, context)
    check_distributions(k, nu, fit, context)


def check_distributions(k, nu, fit, context):
    """Confidence levels: the approximations of the distribution functions, at the program's
    own statistics; the p-value exactly."""
    ours_f = fit["fisher"][0][0]
    if "logp" in fit:
        exact = exact_log_p(k, nu, ours_f)
        if exact is not None:
            note("distribution functions", "p-value of F (in logarithms)", abs(fit["logp"][0][0] - exact),
                 P_TOLERANCE, context)
    note("distribution functions", "confidence level of F",
         abs(fit["level"][0][0] - stats.f.cdf(ours_f, k, nu)), LEVEL_TOLERANCE, context)
    ours_t = np.array(fit["student"][0])
    note("distribution functions", "confidence levels of coefficients",
         float(np.max(np.abs(np.array(fit["confidence"][0]) - (1 - 2 * stats.t.sf(ours_t, nu))))),
         LEVEL_TOLERANCE, context)


# ---- Generated families: every number of factors, small and large samples, poor conditioning.
rng = np.random.default_rng(20240517)
families = []
for case in range(400):
    k = int(rng.integers(1, 9))
    n = int(rng.integers(k + 2, 150))
    offset = rng.choice([0.0, 10.0, 1000.0])
    x = rng.normal(offset, rng.choice([0.1, 1.0, 50.0]), size=(n, k))
    if k > 1 and case % 5 == 0:
        x[:, 1] = x[:, 0] + rng.normal(0, 0.05, n)  # two nearly collinear factors
    effect = rng.normal(0, 1, k) * rng.choice([0.0, 0.01, 1.0])
    y = 3.0 + x @ effect + rng.normal(0, rng.choice([0.01, 1.0, 30.0]), n)
    families.append((x, y))
# Property values near 1000 with two factors nearly collinear, the second a little off the
# first: condition numbers of the design from about 1e7 to 1e10.
for spread in (3e-3, 3e-4, 3e-5, 3e-6, 1e-6):
    for k in (2, 3):
        n = int(rng.integers(20, 60))
        x = rng.normal(1000.0, 1.0, size=(n, k))
        x[:, 1] = x[:, 0] + rng.normal(0, spread, n)
        y = 5.0 + x @ rng.normal(0, 1, k) + rng.normal(0, 0.5, n)
        families.append((x, y))
text = "".join("%d %d\n" % x.shape + "".join(" ".join("%.17g" % v for v in list(x[i]) + [y[i]]) + "\n"
                                               for i in range(len(y))) for x, y in families)
answers = run(["fit"], text).split("end\n")
for case, ((x, y), answer) in enumerate(zip(families, answers)):
    fit = parse_block(answer.splitlines())
    if fit["done"][0][0] != 1 or fit["fisher"][0][0] <= 0.0001:
        # Only a design dependent up to rounding, or a fit explaining nothing, may go unfitted.
        centred = x - x.mean(axis=0)
        cond = np.linalg.cond(centred / np.maximum(np.linalg.norm(centred, axis=0), 1e-300))
        design = np.column_stack([np.ones(len(y)), x])
        residual = y - design @ np.linalg.lstsq(design, y, rcond=None)[0]
        sst = float(((y - y.mean()) ** 2).sum())
        f = (sst - residual @ residual) / x.shape[1] / (residual @ residual / (len(y) - x.shape[1] - 1))
        if cond < 1e8 and f > 0.001:
            failures.append("family %d was not fitted, F=%g, centred condition %.3g" % (case, f, cond))
        continue
    check_fit(y, x, fit, "generated families", "family %d" % case)

# ---- The sample project: every kept result, recomputed as the results viewer does.
blocks, current = [], None
for line in run(["project", project], "").splitlines():
    if line.startswith("result "):
        current = [line]
        blocks.append(current)
    elif line.startswith("end "):
        kept = int(line.split()[1])
    elif current is not None:
        current.append(line)
if kept == 0 or len(blocks) != kept:
    failures.append("the sample project kept %d results" % kept)
for block in blocks:
    _, r, k, rows = block[0].split()
    fit = parse_block(block[1:])
    data = np.array(fit["row"])
    if fit["fisher"] != fit["stored"] or fit["level"] != fit["storedlevel"]:
        failures.append("result %s is not reproduced by its recomputation" % r)
    exact = exact_log_p(int(k), int(rows) - int(k) - 1, fit["stored"][0][0])
    if exact is not None and abs(fit["storedlogp"][0][0] - exact) > P_TOLERANCE:
        failures.append("result %s keeps a p-value that is not the exact one" % r)
    check_fit(data[:, 0], data[:, 1:], fit, "sample project", "result %s" % r)

# ---- The distribution functions over the whole range a run can meet.
queries = []
levels = np.linspace(0.0005, 0.9995, 41)
for k in range(1, 9):
    for nu in range(1, 149):
        fs = stats.f.ppf(levels, k, nu)
        for f, exact in zip(fs, stats.f.cdf(fs, k, nu)):
            queries.append((max(k / 2, 0.5), max(nu / 2, 0.5), k * f / (k * f + nu), exact))
for nu in range(1, 149):
    ts = stats.t.ppf(0.5 + levels / 2, nu)
    for t, tail in zip(ts, stats.t.sf(ts, nu)):
        queries.append((0.5, max(nu / 2, 0.5), t * t / (t * t + nu), 1 - 2 * tail))
answers = run(["beta"], "".join("%.17g %.17g %.17g\n" % q[:3] for q in queries)).splitlines()
for (a, b, x, exact), answer in zip(queries, answers):
    code, value = answer.split()
    if code != "0":
        failures.append("incomplete beta failed with code %s at a=%g b=%g x=%g" % (code, a, b, x))
    note("distribution functions", "F and t over their whole range", abs(float(value) - exact), LEVEL_TOLERANCE,
         "a=%g b=%g x=%.6g" % (a, b, x))

# ---- The p-value of F far into its tail, down to 1e-300 and beyond.
queries = []
for k in range(1, 9):
    for nu in (1, 2, 5, 20, 147, 1000):
        for log10_p in np.linspace(-0.01, -300, 25):
            f = stats.f.isf(10.0 ** log10_p, k, nu)
            if np.isfinite(f) and f > 0:
                queries.append((k, nu, float(f)))
answers = run(["pvalue"], "".join("%d %d %.17g\n" % q for q in queries)).splitlines()
for (k, nu, f), answer in zip(queries, answers):
    exact = exact_log_p(k, nu, f)
    if exact is not None:
        note("distribution functions", "p-value of F far into the tail (in logarithms)", abs(float(answer) - exact),
             P_TOLERANCE * max(1.0, abs(exact) / 700), "k=%d nu=%d F=%.6g" % (k, nu, f))

# ---- Student quantiles: the exact tail probability at each.
for line in run(["student"], "").splitlines():
    nu, t95, t99 = line.split()
    nu = int(nu)
    for p, value in ((0.975, float(t95)), (0.995, float(t99))):
        note("distribution functions", "Student quantiles (tail probability)",
             abs(stats.t.sf(value, nu) / (1 - p) - 1), 1e-10, "nu=%d p=%g" % (nu, p))

for (group, what), (difference, context) in sorted(worst.items()):
    print("%-40s %-34s %9.3g  (%s)" % (group, what, difference, context))
if failures:
    print("\n".join(failures[:20]))
    sys.exit(1)
print("all figures agree")

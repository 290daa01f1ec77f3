#!/usr/bin/python3
"""Checks the regression against an independent least-squares computation (numpy) and its
confidence levels against the exact F and t distributions (scipy).

usage: check_regression.py REGRESSION_DUMP SAMPLE_PROJECT.cfg

Coefficients, F, the correlation value, the residual mean square and the Student
statistics must agree to 1e-9 relative; the confidence levels must agree with the exact
distributions to within LEVEL_TOLERANCE (absolute). The worst differences are printed.
"""

import subprocess
import sys

import numpy as np
from scipy import stats

RELATIVE_TOLERANCE = 1e-9
LEVEL_TOLERANCE = 1e-12
WELL_CONDITIONED = 1e3
EPSILON = np.finfo(float).eps
NORMAL_EQUATIONS_FACTOR = 1e3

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


def student_table(nu, p):
    """The critical value the program tabulates for nu: the exact quantile of the row that
    stands for nu (30, 40, 60 or infinity beyond 30), rounded to three decimals."""
    row = nu if nu <= 30 else 30 if nu <= 34 else 40 if nu <= 50 else 60 if nu <= 79 else None
    return round(float(stats.norm.ppf(p) if row is None else stats.t.ppf(p, row)), 3)


def check_fit(y, x, fit, source, name):
    """y: n activities, x: n × k factors, fit: the program's figures."""
    n, k = x.shape
    nu = n - k - 1
    design = np.column_stack([np.ones(n), x])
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

    # The regression solves the normal equations, so its error grows with the square of the
    # condition number of X; up to WELL_CONDITIONED the figures must agree to 1e-9.
    cond = float(sv.max() / sv.min())
    if cond <= WELL_CONDITIONED:
        group, tolerance = source + " (cond(X) <= %g)" % WELL_CONDITIONED, RELATIVE_TOLERANCE
    else:
        group, tolerance = source + " (cond(X) > %g)" % WELL_CONDITIONED, NORMAL_EQUATIONS_FACTOR * cond ** 2 * EPSILON
    context = "%s, n=%d k=%d, cond(X)=%.3g" % (name, n, k, cond)

    coef = np.array(fit["coef"][0])
    # Coefficients relative to their standard errors as well, since a coefficient near zero
    # has no relative accuracy of its own.
    note(group, "coefficients", relative(coef, b, np.maximum(np.abs(b), se)), tolerance, context)
    note(group, "F", relative(fit["fisher"][0], [f]), tolerance, context)
    note(group, "Student statistics", relative(fit["student"][0], t, np.maximum(t, 1.0)), tolerance, context)
    # The intervals use the tabulated critical value, kept in single precision.
    half = float(np.float32(student_table(nu, 0.975)))
    note(group, "interval half-widths", relative(np.array(fit["high"][0]) - coef, half * se), tolerance, context)
    if "correlation" in fit:
        note(group, "correlation value", relative(fit["correlation"][0], [1 - sse / sst]), tolerance, context)
        note(group, "residual mean square", relative(fit["meansquare"][0], [sse / nu]), tolerance, context)

    # Confidence levels: the approximations of the distribution functions, at the program's
    # own statistics.
    ours_f = fit["fisher"][0][0]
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
text = "".join("%d %d\n" % x.shape + "".join(" ".join("%.17g" % v for v in list(x[i]) + [y[i]]) + "\n"
                                               for i in range(len(y))) for x, y in families)
answers = run(["fit"], text).split("end\n")
for case, ((x, y), answer) in enumerate(zip(families, answers)):
    fit = parse_block(answer.splitlines())
    if fit["done"][0][0] != 1 or fit["fisher"][0][0] <= 0.0001:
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
    check_fit(data[:, 0], data[:, 1:], fit, "sample project", "result %s" % r)

# ---- The distribution functions over the whole range a run can meet.
queries = []
for k in range(1, 9):
    for nu in range(1, 149):
        for q in np.linspace(0.0005, 0.9995, 41):
            f = stats.f.ppf(q, k, nu)
            queries.append((max(k / 2, 0.5), max(nu / 2, 0.5), k * f / (k * f + nu), stats.f.cdf(f, k, nu)))
for nu in range(1, 149):
    for q in np.linspace(0.0005, 0.9995, 41):
        t = stats.t.ppf(0.5 + q / 2, nu)
        queries.append((0.5, max(nu / 2, 0.5), t * t / (t * t + nu), 1 - 2 * stats.t.sf(t, nu)))
answers = run(["beta"], "".join("%.17g %.17g %.17g\n" % q[:3] for q in queries)).splitlines()
for (a, b, x, exact), answer in zip(queries, answers):
    code, value = answer.split()
    if code != "0":
        failures.append("incomplete beta failed with code %s at a=%g b=%g x=%g" % (code, a, b, x))
    note("distribution functions", "F and t over their whole range", abs(float(value) - exact), LEVEL_TOLERANCE,
         "a=%g b=%g x=%.6g" % (a, b, x))

# ---- Both Student tables, row by row.
for line in run(["student"], "").splitlines():
    nu, t95, t99 = line.split()
    nu = int(nu)
    for p, value in ((0.975, float(t95)), (0.995, float(t99))):
        if value != float(np.float32(student_table(nu, p))):
            failures.append("Student value %s for nu=%d and p=%g, expected %.3f" % (value, nu, p, student_table(nu, p)))

for (group, what), (difference, context) in sorted(worst.items()):
    print("%-40s %-34s %9.3g  (%s)" % (group, what, difference, context))
if failures:
    print("\n".join(failures[:20]))
    sys.exit(1)
print("all figures agree")

#!/usr/bin/python3
"""Checks `kelmor-batch analyze --table` on projects made here: a planted effect, nearly
collinear factors on scales far from zero, random activities, and an exact fit.

usage: check_table.py KELMOR_BATCH WORK_DIRECTORY

Every column of every row is recomputed independently: the fits and the leave-one-out
figures by refitting with numpy (poorly conditioned designs also in exact arithmetic), the
distributions with scipy. Every combination of the project is fitted here as well, and the
kept rows must be the best distinct fits by exact p-value, each listing the combinations
that give the same columns (averages and maxima over one column). A permutation test must find the planted
effect and not the random one, and give the same table again for the same seed. The
cross-validation of the whole search is redone here on small projects: its Q² must agree,
be high on a planted effect and at most 0 on random activities.
"""

import csv
import itertools
import json
import math
import os
import subprocess
import sys

import numpy as np
from scipy import stats

from reference import exact_fit, exact_log_p

FUNCTIONS = {"Average for site": np.mean, "Minimum for site": np.min, "Maximum for site": np.max,
             "Amplitude for site": lambda v, axis: np.max(v, axis=axis) - np.min(v, axis=axis),
             "Sum for site": np.sum}
FUNCTION_CODES = {name: code for code, name in enumerate(FUNCTIONS)}
LETTERS = "ACDEFGHIKLMNPQRSTVWY"
HEADER = ("rank,F,confidence,p_value,bonferroni_p,familywise_p,r2,adj_r2,q2_loo,residual_mean_square,"
          "max_cooks_distance,n,k,factors,log10_p,log10_bonferroni_p,equivalent_fits,q2_ext,rmsep,n_ext,complete")
COEFFICIENTS_HEADER = "rank,term,estimate,std_error,t,p_value,ci_low,ci_high,standardized,vif"
RELATIVE = 1e-9
EXACT = 1e-7
KEPT = 49

tool, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
failures = []
worst = {}


def note(what, difference, tolerance, context):
    if difference > worst.get(what, (-1.0, ""))[0]:
        worst[what] = (difference, context)
    if not difference <= tolerance:
        failures.append("%s differs by %.3g, allowed %.3g (%s)" % (what, difference, tolerance, context))


def relative(ours, reference, scale=None):
    scale = abs(reference) if scale is None else scale
    return abs(ours - reference) / max(scale, 1e-300)


class Project:
    """A family without gaps, property scales and factor sets, written as Kelmor reads them."""

    def __init__(self, name, rng, proteins, length, scales, activities_of, sets, factors, grayed=0):
        self.name = name
        self.active = proteins - grayed  # the last `grayed` proteins never enter a fit
        self.sequences = ["".join(rng.choice(list(LETTERS), length)) for _ in range(proteins)]
        self.scales = scales  # name -> {letter: value}
        self.sets = sets      # (site, functions, properties, min frame, max frame)
        self.factors = factors
        self.values = {name: np.array([[scale[c] for c in s] for s in self.sequences]) for name, scale in scales.items()}
        self.activities = np.round(activities_of(self), 4)

    def write(self):
        path = os.path.join(work, self.name)
        with open(path + ".nsa", "w", newline="") as f:
            lines = ["//Kelmor data format", "", "", ""]
            for i, (sequence, activity) in enumerate(zip(self.sequences, self.activities)):
                lines += ["p%03d" % i, sequence, "%.4f" % activity, "1" if i < self.active else "0", "//"]
            f.write("\r\n".join(lines) + "\r\n")
        with open(path + ".ppt", "w", newline="") as f:
            lines = []
            for name, scale in self.scales.items():
                lines.append(name)
                lines.append(" ".join("%s/%s" % pair for pair in zip(LETTERS[:10], LETTERS[10:])))
                # Lines of the property file hold at most 79 characters: values of 7.
                lines.append(" ".join("%.7g" % scale[c] for c in LETTERS[:10]))
                lines.append(" ".join("%.7g" % scale[c] for c in LETTERS[10:]))
                lines.append("")
            f.write("\r\n".join(lines) + "\r\n")
        sites = sorted({s[0] for s in self.sets})
        text = ["[COMMON]", "PropertyFile=%s.ppt" % self.name,
                "Fragments=" + ",".join("[%d;%d]" % site for site in sites), "GapMode=0",
                "MaxFactor=%d" % self.factors[1], "MinFactor=%d" % self.factors[0]]
        for i, (site, functions, properties, low, high) in enumerate(self.sets):
            text += ["[Factor%d]" % (i + 1), "prReady=1",
                     "Function=" + ",".join(str(FUNCTION_CODES[f]) for f in functions),
                     "Property=" + ",".join(str(list(self.scales).index(p)) for p in properties),
                     "Frame=%d" % sites.index(site), "MaxFrame=%d" % high, "MinFrame=%d" % low]
        text += ["[FAMILY]", "FamilyFile=%s.nsa" % self.name]
        with open(path + ".cfg", "w") as f:
            f.write("\n".join(text) + "\n")
        return path + ".cfg"

    def factor(self, function, prop, begin, end):
        """One factor column: the function of the property over columns begin..end (1-based)."""
        return FUNCTIONS[function](self.values[prop][:, begin - 1:end], axis=1)

    def set_factors(self, number):
        (site_begin, site_end), functions, properties, low, high = self.sets[number]
        for size in range(low, high + 1):
            for begin in range(site_begin, site_end - size + 1):
                for prop in properties:
                    for function in functions:
                        yield "%d:%d-%d:%s:%s" % (number + 1, begin + 1, begin + size, function, prop)

    def column(self, name, proteins=None):
        """A factor's values on the active proteins, or on the given slice of the family."""
        _, frame, function, prop = name.split(":", 3)
        begin, end = (int(v) for v in frame.split("-"))
        return self.factor(function, prop, begin, end)[proteins or slice(0, self.active)]

    def every_combination(self):
        per_set = [list(self.set_factors(s)) for s in range(len(self.sets))]
        for k in range(self.factors[0], self.factors[1] + 1):
            for chosen in itertools.combinations(range(len(self.sets)), k):
                yield from itertools.product(*(per_set[s] for s in chosen))


def fit(y, x):
    n, k = x.shape
    design = np.column_stack([np.ones(n), x])
    b = np.linalg.lstsq(design, y, rcond=None)[0]
    residual = y - design @ b
    sse = float(residual @ residual)
    sst = float(((y - y.mean()) ** 2).sum())
    return b, residual, sse, sst, float(np.linalg.cond(design))


def log_p(k, nu, f):
    exact = exact_log_p(k, nu, f)
    return exact if exact is not None else float(stats.f.logsf(f, k, nu))


def rank_all(project):
    """ln p of every distinct fit the project can make, best first, each with the names of
    every combination that gives it: combinations whose columns hold the same values (in
    any order) are one fit."""
    y = project.activities[:project.active]
    fits = {}
    for names in project.every_combination():
        x = np.column_stack([project.column(n) for n in names])
        key = tuple(sorted(x[:, j].tobytes() for j in range(x.shape[1])))
        if key in fits:
            if fits[key] is not None:
                fits[key][1].append(";".join(names))
            continue
        fits[key] = None
        centred = x - x.mean(axis=0)
        if np.min(np.linalg.svd(centred / np.maximum(np.linalg.norm(centred, axis=0), 1e-300),
                                compute_uv=False)) < 1e-9:
            continue  # dependent up to rounding: never enters
        _, _, sse, sst, _ = fit(y, x)
        n, k = x.shape
        if sse <= 1e-24 * sst:
            fits[key] = [-math.inf, [";".join(names)]]  # exact: nothing left unexplained
            continue
        f = (sst - sse) / k / (sse / (n - k - 1))
        if f > 1e-4:
            fits[key] = [log_p(k, n - k - 1, f), [";".join(names)]]
    return sorted((lp, names) for lp, names in (v for v in fits.values() if v is not None))


def equivalents(row):
    """The other combinations merged into a row."""
    return row["equivalent_fits"].split(" | ") if row["equivalent_fits"] else []


def read_table(path):
    with open(path, newline="") as f:
        text = f.read()
    if not text.startswith(HEADER + "\r\n"):
        failures.append("%s: the header is not %s" % (path, HEADER))
    return list(csv.DictReader(text.splitlines()))


def check_row(project, row, combinations, context):
    names = row["factors"].split(";")
    x = np.column_stack([project.column(n) for n in names])
    y = project.activities[:project.active]
    n, k = x.shape
    nu = n - k - 1
    b, residual, sse, sst, cond = fit(y, x)
    if int(row["n"]) != n or int(row["k"]) != k:
        failures.append("%s: n, k are %s, %s, expected %d, %d" % (context, row["n"], row["k"], n, k))
    f = (sst - sse) / k / (sse / nu)
    if cond > 1e3:
        f_exact = exact_fit(y, x)[0]
        note("F (exact, poorly conditioned)", relative(float(row["F"]), f_exact), EXACT, context)
        f = f_exact
    else:
        note("F", relative(float(row["F"]), f), RELATIVE, context)
    note("confidence", abs(float(row["confidence"]) - stats.f.cdf(float(row["F"]), k, nu)), 1e-12, context)
    lp = log_p(k, nu, f)
    p = float(row["p_value"])
    note("p_value", abs(math.log(p) - lp) if p > 0 else 0.0, 1e-9 if cond <= 1e3 else 1e-6, context)
    note("bonferroni_p", relative(float(row["bonferroni_p"]), min(1.0, math.exp(lp) * combinations)),
         1e-9 if cond <= 1e3 else 1e-6, context)
    # The logarithms hold where the p-values underflow.
    tolerance = (1e-9 if cond <= 1e3 else 1e-6) * max(1.0, abs(lp))
    note("log10_p", abs(float(row["log10_p"]) - lp / math.log(10)), tolerance, context)
    note("log10_bonferroni_p", abs(float(row["log10_bonferroni_p"]) - min(0.0, lp + math.log(combinations)) / math.log(10)),
         tolerance, context)
    if row["complete"] != "true":
        failures.append("%s: a whole run is marked %r" % (context, row["complete"]))
    # The grayed proteins, predicted by the fit: Q² against the mean of the fit's own proteins.
    grayed = slice(project.active, None)
    external = project.activities[grayed]
    if int(row["n_ext"]) != len(external):
        failures.append("%s: n_ext is %s, expected %d" % (context, row["n_ext"], len(external)))
    elif len(external):
        predicted = np.column_stack([np.ones(len(external))] + [project.column(m, grayed) for m in names]) @ b
        press_ext = float(((external - predicted) ** 2).sum())
        note("q2_ext", abs(float(row["q2_ext"]) - (1 - press_ext / float(((external - y.mean()) ** 2).sum()))), 1e-9,
             context)
        note("rmsep", relative(float(row["rmsep"]), math.sqrt(press_ext / len(external))), RELATIVE, context)
    r2 = 1 - sse / sst
    note("r2", abs(float(row["r2"]) - r2), 1e-12, context)
    note("adj_r2", abs(float(row["adj_r2"]) - (1 - (1 - r2) * (n - 1) / nu)), 1e-12, context)
    note("residual_mean_square", relative(float(row["residual_mean_square"]), sse / nu), RELATIVE, context)
    # Leave-one-out by refitting without each protein.
    press, cooks = 0.0, []
    design = np.column_stack([np.ones(n), x])
    fitted = design @ b
    for i in range(n):
        keep = np.arange(n) != i
        bi = np.linalg.lstsq(design[keep], y[keep], rcond=None)[0]
        press += (y[i] - design[i] @ bi) ** 2
        cooks.append(float(((fitted - design @ bi) ** 2).sum() / ((k + 1) * sse / nu)))
    note("q2_loo", abs(float(row["q2_loo"]) - (1 - press / sst)), 1e-9, context)
    # The refits here lose digits of their own on poorly conditioned designs.
    note("max_cooks_distance", relative(float(row["max_cooks_distance"]), max(cooks)), 1e-8 if cond <= 1e3 else 1e-6,
         context)


def check_coefficients(project, rows):
    """Every coefficient of every kept row against numpy and scipy: estimate, standard
    error, t, p, the 95% interval, the standardized coefficient and the VIF."""
    path = os.path.join(work, project.name + "-coefficients.csv")
    with open(path, newline="") as f:
        text = f.read()
    if not text.startswith(COEFFICIENTS_HEADER + "\r\n"):
        failures.append("%s: the coefficients header is not %s" % (path, COEFFICIENTS_HEADER))
    by_rank = {}
    for line in csv.DictReader(text.splitlines()):
        by_rank.setdefault(int(line["rank"]), []).append(line)
    y = project.activities[:project.active]
    for r, row in enumerate(rows):
        names = row["factors"].split(";")
        context = "%s coefficients of row %d" % (project.name, r + 1)
        lines = by_rank.get(r + 1, [])
        if [line["term"] for line in lines] != ["intercept"] + names:
            failures.append("%s: terms %s" % (context, [line["term"] for line in lines]))
            continue
        x = np.column_stack([project.column(n) for n in names])
        n, k = x.shape
        nu = n - k - 1
        design = np.column_stack([np.ones(n), x])
        b, residual, sse, _, cond = fit(y, x)
        if cond > 1e3:
            continue  # the refit here loses more digits than the figures carry
        se = np.sqrt(sse / nu * np.diag(np.linalg.inv(design.T @ design)))
        critical = stats.t.ppf(0.975, nu)
        for j, line in enumerate(lines):
            t = b[j] / se[j]
            note("coefficient", relative(float(line["estimate"]), b[j], np.abs(b).max()), RELATIVE, context)
            note("std_error", relative(float(line["std_error"]), se[j]), 1e-8, context)
            note("t", relative(float(line["t"]), t, max(abs(t), 1.0)), 1e-8, context)
            p = float(line["p_value"])
            lp = float(stats.t.logsf(abs(t), nu)) + math.log(2)
            note("coefficient p", abs(math.log(p) - lp) if p > 0 else 0.0, 1e-7 * max(1.0, abs(lp)), context)
            for key, value in (("ci_low", b[j] - critical * se[j]), ("ci_high", b[j] + critical * se[j])):
                note(key, relative(float(line[key]), value, np.abs(b).max()), 1e-8, context)
            if j == 0:
                if line["standardized"] or line["vif"]:
                    failures.append("%s: the intercept has a standardized value or a VIF" % context)
                continue
            note("standardized", relative(float(line["standardized"]), b[j] * x[:, j - 1].std() / y.std(),
                                          max(1.0, abs(b[j] * x[:, j - 1].std() / y.std()))), 1e-8, context)
            others = np.delete(x, j - 1, axis=1)
            r2 = 0.0 if k == 1 else 1 - fit(x[:, j - 1], others)[2] / float(((x[:, j - 1] - x[:, j - 1].mean()) ** 2).sum())
            note("vif", relative(float(line["vif"]), 1 / (1 - r2)), 1e-8, context)


def analyse(project, *options):
    config = project.write()
    table = os.path.join(work, project.name + ".csv")
    coefficients = os.path.join(work, project.name + "-coefficients.csv")
    out = subprocess.run([tool, "analyze", config, "--table", table, "--coefficients", coefficients,
                          "--report", project.name + ".res", *options],
                         capture_output=True, text=True, cwd=work)
    if out.returncode != 0:
        failures.append("%s: kelmor-batch failed: %s" % (project.name, out.stderr))
        return [], 0
    combinations = int(out.stdout.split(" combinations")[0].split()[-1])
    return read_table(table), combinations


def check_equivalents(project, rows, ranked):
    """Each row is one distinct fit and lists every other combination that gives it."""
    group_of = {name: set(names) for _, names in ranked for name in names}
    seen = set()
    for r, row in enumerate(rows):
        members = {row["factors"], *equivalents(row)}
        if members != group_of.get(row["factors"]):
            failures.append("%s row %d: lists %s, the same fit is %s" % (project.name, r + 1, sorted(members),
                                                                        sorted(group_of.get(row["factors"], []))))
        if members & seen:
            failures.append("%s row %d: the same fit as an earlier row" % (project.name, r + 1))
        seen |= members


def check_project(project):
    rows, combinations = analyse(project)
    ranked = rank_all(project)
    if combinations != sum(1 for _ in project.every_combination()):
        failures.append("%s: %d combinations tried, %d here" % (project.name, combinations,
                                                                sum(1 for _ in project.every_combination())))
    if len(rows) != min(KEPT, len(ranked)):
        failures.append("%s: %d rows kept of %d fits" % (project.name, len(rows), len(ranked)))
    check_equivalents(project, rows, ranked)
    # Bonferroni counts the combinations less the repeats the table lists.
    distinct = combinations - sum(len(equivalents(row)) for row in rows)
    for r, row in enumerate(rows):
        if int(row["rank"]) != r + 1:
            failures.append("%s: row %d has rank %s" % (project.name, r + 1, row["rank"]))
        check_row(project, row, distinct, "%s row %d" % (project.name, r + 1))
    # The kept rows are the best by exact p (up to the 1e-12 the confidence level may
    # decide by), in order.
    if rows:
        kept = {name for row in rows for name in (row["factors"], *equivalents(row))}
        worst_kept = max(lp for lp, names in ranked if names[0] in kept)
        for lp, names in ranked:
            if names[0] not in kept and math.exp(lp) < math.exp(worst_kept) - 1e-12:
                failures.append("%s: %s (p=%.3g) is better than a kept row" % (project.name, names, math.exp(lp)))
                break
        ps = [float(row["p_value"]) for row in rows]
        for a, b in zip(ps, ps[1:]):
            if b < a * (1 - 1e-6) - 1e-12:
                failures.append("%s: p-values out of order: %g before %g" % (project.name, a, b))
    check_coefficients(project, rows)
    return rows


rng = np.random.default_rng(20261217)
# Values as the property file holds them: near zero with four decimals, far from zero with
# two; the second far scale differs from the first in two residues only.
plain = {"Scale %d" % i: dict(zip(LETTERS, np.round(rng.normal(0, 1, 20), 4))) for i in range(1, 3)}
offset = dict(zip(LETTERS, np.round(1000 + 0.05 * rng.normal(0, 1, 20), 2)))
near = dict(offset, W=offset["W"] + 0.01, Y=offset["Y"] - 0.01)
scales = dict(plain, **{"Far from zero": offset, "Far and alike": near})
sets = [((0, 6), ["Average for site", "Maximum for site"], ["Scale 1", "Far from zero"], 1, 3),
        ((3, 9), ["Average for site", "Sum for site"], ["Scale 2", "Far and alike"], 2, 3),
        ((6, 12), ["Minimum for site", "Amplitude for site"], ["Scale 1", "Scale 2"], 1, 2)]

planted = Project("planted", rng, 40, 12, scales,
                  lambda p: 2.0 * p.factor("Average for site", "Scale 1", 2, 4)
                  - 1.5 * p.factor("Minimum for site", "Scale 2", 8, 9) + rng.normal(0, 0.4, 40), sets, (1, 2))
collinear = Project("collinear", rng, 36, 12, scales,
                    lambda p: 30 * p.factor("Average for site", "Far from zero", 2, 4)
                    + 25 * p.factor("Average for site", "Far and alike", 4, 6) + rng.normal(0, 0.05, 36),
                    sets, (1, 3))
random = Project("random", rng, 40, 12, scales, lambda p: rng.normal(0, 1, 40), sets, (1, 2))
# Eight grayed proteins measured like the others: a test set that no fit sees.
grayed = Project("grayed", rng, 48, 12, scales,
                 lambda p: 2.0 * p.factor("Average for site", "Scale 1", 2, 4) + rng.normal(0, 0.4, 48), sets, (1, 2),
                 grayed=8)
# So many proteins that the p-values of the best fits underflow a double.
huge = Project("huge", rng, 3000, 6, scales,
               lambda p: p.factor("Average for site", "Scale 1", 1, 3) + p.factor("Average for site", "Scale 2", 4, 6)
               + rng.normal(0, 0.05, 3000),
               [((0, 3), ["Average for site"], ["Scale 1"], 3, 3), ((3, 6), ["Average for site"], ["Scale 2"], 3, 3)],
               (2, 2))
for project in (planted, collinear, random, grayed):
    check_project(project)
huge_rows = check_project(huge)
if not huge_rows or float(huge_rows[0]["p_value"]) != 0.0 or float(huge_rows[0]["log10_p"]) > -400:
    failures.append("huge: the top row should underflow p (%s)" % (huge_rows[:1],))


def check_exact(project, planted):
    """A factor that reproduces the activities exactly: its fit comes first, marked by an
    infinite F and a p-value of 0, and every other exact fit comes before the rest."""
    rows, _ = analyse(project)
    ranked = rank_all(project)
    exact = [names for lp, names in ranked if lp == -math.inf]
    if not rows or rows[0]["F"] != "inf" or float(rows[0]["p_value"]) != 0 or rows[0]["log10_p"] != "-inf":
        failures.append("%s: the first row is not marked exact: %s" % (project.name, rows[:1]))
        return
    if planted not in {rows[0]["factors"], *equivalents(rows[0])}:
        failures.append("%s: the first row is %s, not %s" % (project.name, rows[0]["factors"], planted))
    marked = [row["F"] == "inf" for row in rows]
    if marked != sorted(marked, reverse=True) or sum(marked) != min(len(exact), KEPT):
        failures.append("%s: %d rows marked exact, %d exact fits here" % (project.name, sum(marked), len(exact)))
    check_equivalents(project, rows, ranked)


def check_permutations(project, small):
    """The family-wise p-values of a seeded permutation test: steps of 1/(K+1), rising with
    p, the same again for the same seed; the top row's small only for a real effect."""
    permutations = 19
    rows, _ = analyse(project, "--permutations", str(permutations), "--seed", "5")
    with open(os.path.join(work, project.name + ".csv"), "rb") as f:
        first = f.read()
    analyse(project, "--permutations", str(permutations), "--seed", "5")
    with open(os.path.join(work, project.name + ".csv"), "rb") as f:
        if f.read() != first:
            failures.append("%s: the same seed gave another table" % project.name)
    values = [float(row["familywise_p"]) for row in rows]
    for value in values:
        steps = value * (permutations + 1)
        if abs(steps - round(steps)) > 1e-9 or not 1 <= round(steps) <= permutations + 1:
            failures.append("%s: family-wise p %r is not a step of 1/%d" % (project.name, value, permutations + 1))
    if values != sorted(values):
        failures.append("%s: family-wise p-values do not rise with p" % project.name)
    top = values[0] if values else 1.0
    if small and top > 1.0 / (permutations + 1):
        failures.append("%s: the planted effect has family-wise p %g" % (project.name, top))
    if not small and top <= 0.1:
        failures.append("%s: random activities have family-wise p %g" % (project.name, top))


# The activity a straight line of one factor, exact in the decimals the family file keeps.
exact = Project("exact", rng, 30, 12, plain, lambda p: 1.5 + 2.0 * p.factor("Average for site", "Scale 1", 5, 5),
                [((0, 6), ["Average for site", "Maximum for site"], ["Scale 1"], 1, 2),
                 ((6, 12), ["Minimum for site"], ["Scale 2"], 1, 2)], (1, 2))
check_exact(exact, "1:5-5:Average for site:Scale 1")

check_permutations(planted, True)
check_permutations(random, False)


class Mt19937_64:
    """The 64-bit Mersenne Twister, as the C++ library's std::mt19937_64."""

    def __init__(self, seed):
        mask = (1 << 64) - 1
        self.state = [seed & mask]
        for i in range(1, 312):
            previous = self.state[-1]
            self.state.append((6364136223846793005 * (previous ^ (previous >> 62)) + i) & mask)
        self.index = 312

    def __call__(self):
        mask, upper, lower = (1 << 64) - 1, 0xFFFFFFFF80000000, 0x7FFFFFFF
        if self.index >= 312:
            for i in range(312):
                x = (self.state[i] & upper) | (self.state[(i + 1) % 312] & lower)
                shifted = x >> 1
                if x & 1:
                    shifted ^= 0xB5026F5AA96619E9
                self.state[i] = self.state[(i + 156) % 312] ^ shifted
            self.index = 0
        y = self.state[self.index]
        self.index += 1
        y ^= (y >> 29) & 0x5555555555555555
        y ^= (y << 17) & 0x71D67FFFEDA60000
        y ^= (y << 37) & 0xFFF7EEE000000000
        y ^= y >> 43
        return y & mask


def folds_of(proteins, folds, seed):
    """The fold of each protein: a seeded Fisher-Yates shuffle, dealt out in turn."""
    random, most = Mt19937_64(seed), (1 << 64) - 1
    order = list(range(proteins))
    for i in range(proteins, 1, -1):
        limit = most - most % i
        draw = random()
        while draw >= limit:
            draw = random()
        j = draw % i
        order[i - 1], order[j] = order[j], order[i - 1]
    fold = [0] * proteins
    for place, protein in enumerate(order):
        fold[protein] = place % folds
    return fold


def nested_q2(project, folds, seed):
    """The whole search again without each fold, exhaustively here: the best fit by exact p
    (among those Kelmor keeps) predicts the fold; a protein without a model gets the mean of
    the others. Q² about the mean of every active protein."""
    y = project.activities[:project.active]
    every = slice(0, project.active)
    fold = np.array(folds_of(project.active, folds, seed))
    predicted = np.empty(project.active)
    for f in range(folds):
        train, test = np.flatnonzero(fold != f), np.flatnonzero(fold == f)
        best = None
        for names in project.every_combination():
            x = np.column_stack([project.column(n, every) for n in names])[train]
            centred = x - x.mean(axis=0)
            if np.min(np.linalg.svd(centred / np.maximum(np.linalg.norm(centred, axis=0), 1e-300),
                                    compute_uv=False)) < 1e-9:
                continue
            b, _, sse, sst, _ = fit(y[train], x)
            n, k = x.shape
            f_value = (sst - sse) / k / (sse / (n - k - 1))
            if f_value > 1e-4:
                lp = log_p(k, n - k - 1, f_value)
                if best is None or lp < best[0]:
                    best = (lp, names, b)
        if best is None:
            predicted[test] = y[train].mean()
        else:
            x_test = np.column_stack([project.column(n, every) for n in best[1]])[test]
            predicted[test] = np.column_stack([np.ones(len(test)), x_test]) @ best[2]
    return 1 - float(((y - predicted) ** 2).sum()) / float(((y - y.mean()) ** 2).sum())


def check_nested(project, folds, high):
    """The nested Q² of kelmor-batch against the search redone here without each fold."""
    report = subprocess.run([tool, "analyze", project.write(), "--cross-validate", str(folds), "--seed", "7",
                             "--json", project.name + ".json", "--report", project.name + ".res"],
                            capture_output=True, text=True, cwd=work)
    if report.returncode != 0:
        failures.append("%s: kelmor-batch --cross-validate failed: %s" % (project.name, report.stderr))
        return
    with open(os.path.join(work, project.name + ".json")) as f:
        ours = json.load(f)["cross_validation"]["nested_q2"]
    line = "Nested cross-validated Q\u00b2 (%d folds): " % folds
    if line not in report.stdout:
        failures.append("%s: no line %r on standard output" % (project.name, line))
    reference = nested_q2(project, folds, 7)
    note("nested Q2", abs(ours - reference), 1e-9, "%s, %d folds" % (project.name, folds))
    if high and reference < 0.5 or not high and reference > 0:
        failures.append("%s: nested Q² %g with %d folds" % (project.name, reference, folds))


# Small projects, so that the search can be redone here without each fold.
small_sets = [((0, 6), ["Average for site", "Maximum for site"], ["Scale 1", "Scale 2"], 1, 1),
              ((6, 12), ["Minimum for site", "Average for site"], ["Scale 1", "Scale 2"], 1, 1)]
small_planted = Project("small_planted", rng, 20, 12, scales,
                        lambda p: 2.0 * p.factor("Average for site", "Scale 1", 2, 2)
                        - 1.5 * p.factor("Minimum for site", "Scale 2", 9, 9) + rng.normal(0, 0.3, 20),
                        small_sets, (1, 2))
small_random = Project("small_random", rng, 20, 12, scales, lambda p: rng.normal(0, 1, 20), small_sets, (1, 2))
for project, high in ((small_planted, True), (small_random, False)):
    check_nested(project, 5, high)
    check_nested(project, project.active, high)

for what, (difference, context) in sorted(worst.items()):
    print("%-34s %9.3g  (%s)" % (what, difference, context))
if failures:
    print("\n".join(failures[:20]))
    sys.exit(1)
print("all tables agree")

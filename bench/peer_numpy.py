"""Peer of the analysis run in numpy: batched least squares over the same factor columns
and combinations, in the same visiting order, for a given number of seconds.

Usage: peer_numpy.py COLUMNS_FILE SECONDS
Prints: combinations N seconds T peak_kb P
"""

import itertools
import resource
import sys
import time

import numpy as np


def read_columns(path):
    with open(path, "rb") as f:
        rows, sets, min_factors, max_factors = np.fromfile(f, dtype="<i4", count=4)
        counts = np.fromfile(f, dtype="<i8", count=sets)
        activities = np.fromfile(f, dtype="<f8", count=rows)
        values, present = [], []
        for count in counts:
            values.append(np.fromfile(f, dtype="<f8", count=count * rows).reshape(count, rows))
            present.append(np.fromfile(f, dtype="u1", count=count * rows).reshape(count, rows).astype(np.float64))
    return int(min_factors), int(max_factors), activities, values, present


def fit_batch(fixed_values, fixed_present, inner_values, inner_present, y):
    """F of the regressions of y on an intercept, the fixed columns and each inner column;
    rows without a value in any column are left out (weight 0)."""
    batch, rows = inner_values.shape
    k = len(fixed_values) + 1
    weight = inner_present * np.prod(fixed_present, axis=0) if fixed_present else inner_present
    x = np.empty((batch, k + 1, rows))
    x[:, 0, :] = 1.0
    for j, column in enumerate(fixed_values):
        x[:, j + 1, :] = column
    x[:, k, :] = inner_values
    complete = bool(weight.all())
    xw = x if complete else x * weight[:, None, :]
    xtx = np.matmul(xw, x.transpose(0, 2, 1))
    xty = np.matmul(xw, y)
    n = weight.sum(axis=1)
    # Too few rows or a singular system (a column of zeros, say) gives no fit.
    sign, _ = np.linalg.slogdet(xtx)
    usable = (n > k + 1) & (sign > 0)
    xtx[~usable] = np.eye(k + 1)
    beta = np.linalg.solve(xtx, xty[:, :, None])[:, :, 0]
    residual = y - np.matmul(beta[:, None, :], x)[:, 0, :]
    if not complete:
        residual *= weight
    sse = (residual ** 2).sum(axis=1)
    mean = (y * weight).sum(axis=1) / np.maximum(n, 1)
    sst = (((y - mean[:, None]) * weight) ** 2).sum(axis=1)
    with np.errstate(divide="ignore", invalid="ignore"):
        fisher = (sst / sse - 1) * (n - k - 1) / k
    return np.where(usable, fisher, 0.0)


def main():
    path, seconds = sys.argv[1], float(sys.argv[2])
    min_factors, max_factors, y, values, present = read_columns(path)
    sets = len(values)
    last = max(min_factors, min(max_factors, sets))
    batch_size = 4096
    best = np.empty(0)
    done = 0
    start = time.perf_counter()
    out_of_time = False
    for factors in range(min_factors, last + 1):
        for choice in itertools.combinations(range(sets), factors):
            outer = [range(len(values[s])) for s in choice[:-1]]
            inner_set = choice[-1]
            for prefix in itertools.product(*outer):
                fixed_values = [values[s][i] for s, i in zip(choice, prefix)]
                fixed_present = [present[s][i] for s, i in zip(choice, prefix)]
                for begin in range(0, len(values[inner_set]), batch_size):
                    end = begin + batch_size
                    fisher = fit_batch(fixed_values, fixed_present, values[inner_set][begin:end],
                                       present[inner_set][begin:end], y)
                    best = np.sort(np.concatenate([best, fisher]))[-49:]
                    done += len(fisher)
                    if time.perf_counter() - start > seconds:
                        out_of_time = True
                        break
                if out_of_time:
                    break
            if out_of_time:
                break
        if out_of_time:
            break
    elapsed = time.perf_counter() - start
    peak_kb = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    print(f"combinations {done} seconds {elapsed:.6f} peak_kb {peak_kb}")


if __name__ == "__main__":
    main()

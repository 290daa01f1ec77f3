#!/usr/bin/env bash
# Speed-up of an analysis shared by 1, 2 and 4 MPI processes of 2 cores each, on the
# sample peptides with three factor sets (about 3·10^7 three-factor combinations), against
# kelmor-batch on 2 cores. The placement is fixed: each rank is bound to 2 cores of its own
# (--bind-to core --map-by slot:PE=2) and takes its threads from them, kelmor-batch runs on
# 2 cores (taskset); so one rank does what kelmor-batch does, and 4 ranks take 8 cores.
# The runs take turns, three rounds, and each figure is the median round.
# Last line: "mpi r1/batch X r2 Y r4 Z": the time of one process over kelmor-batch's (1 when
# MPI costs nothing), and the time of one process over the time of two and of four.
#   bench_mpi [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
samples=${KELMOR_SAMPLES:-@KELMOR_SAMPLES@}
rounds=${1:-3}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$samples/peptides.nsa" "$samples/aaindex.ppt" "$work/"
cp "${KELMOR_SAMPLE_THREE_SETS:-@KELMOR_SAMPLE_THREE_SETS@}" "$work/bench.cfg"
cd "$work"

run() { # processes (0: kelmor-batch) -> seconds
    local start end
    start=$(date +%s.%N)
    if (($1 == 0)); then
        taskset -c 0,1 "$here/kelmor-batch" analyze bench.cfg --report r0.res --quiet
    else
        mpirun --allow-run-as-root --bind-to core --map-by slot:PE=2 -np "$1" "$here/kelmor-mpi" analyze bench.cfg \
            --report r$1.res >out$1.txt
    fi
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN {print b - a}' 
}
median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

declare -A times
for ((i = 1; i <= rounds; i++)); do
    for r in 0 1 2 4; do times[$r]+="$(run $r) "; done
done
for r in 0 1 2 4; do
    m=$(echo ${times[$r]} | tr ' ' '\n' | median)
    if ((r == 0)); then
        printf 'kelmor-batch on 2 cores: median %.2f s of %s\n' "$m" "${times[$r]}"
    else
        printf 'processes %d, 2 cores each: median %.2f s of %s\n' "$r" "$m" "${times[$r]}"
    fi
    eval "m$r=$m"
done
head -1 out1.txt
cmp -s out1.txt out4.txt || echo "the tables of one and of four processes differ"
awk -v z="$m0" -v a="$m1" -v b="$m2" -v c="$m4" 'BEGIN {printf "mpi r1/batch %.2f r2 %.2f r4 %.2f\n", a / z, a / b, a / c}' 

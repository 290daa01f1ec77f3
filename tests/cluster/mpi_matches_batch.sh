#!/usr/bin/env bash
# kelmor-mpi on three processes against kelmor-batch on one: the same printed table, the
# same reports, the same permutation test and cross-validation; a process given a project it cannot read, or
# an output rank 0 cannot write, ends the whole job with a message and no report.
set -euo pipefail
batch=$1 mpi=$2 samples=$3 data=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$samples/peptides.nsa" "$samples/aaindex.ppt" "$data/cluster/three_sets.cfg" "$work/"
cd "$work"
mkdir one many
mpirun=(mpirun --allow-run-as-root --oversubscribe)

"$batch" analyze three_sets.cfg --report one/r.res --details --threads 2 >one.out
"${mpirun[@]}" -np 3 "$mpi" analyze three_sets.cfg --report many/r.res --details --threads 1 >many.out
cmp one.out many.out
# The reports differ only in the time of writing and the call in their headers; the
# factor matrices of the results not at all.
timeless() { grep -Ev '^([0-9]{2}/[0-9]{2}/[0-9]{4} +[0-9]{2}:[0-9]{2}|Date: .*|Call: .*)$' "$1"; }
diff <(timeless one/r.res) <(timeless many/r.res)
for matrix in one/r-*.csv; do cmp "$matrix" "many/${matrix#one/}"; done
[ -e one/r-1.csv ] || { echo "no factor matrix written"; exit 1; }
grep -q 'results kept of' many.out

# A permutation test and a cross-validation of the search shared among the processes: the
# table with its family-wise p, each permutation's best p and the nested Q².
cp "$samples/sample.cfg" .
"$batch" analyze sample.cfg --report one/s.res --permutations 5 --seed 3 --table one/s.csv --threads 2 \
    --null one/n.csv --cross-validate 4 >one-p.out
"${mpirun[@]}" -np 3 "$mpi" analyze sample.cfg --report many/s.res --permutations 5 --seed 3 --table many/s.csv \
    --threads 1 --null many/n.csv --cross-validate 4 >many-p.out
cmp one-p.out many-p.out
cmp one/s.csv many/s.csv
cmp one/n.csv many/n.csv
grep -q 'permutation' one-p.out
grep -q '^Nested cross-validated Q² (4 folds): ' one-p.out
diff <(timeless one/s.res) <(timeless many/s.res)

mkdir failed
if "${mpirun[@]}" -np 2 "$mpi" analyze three_sets.cfg --report failed/r.res : \
    -np 1 "$mpi" analyze missing.cfg --report failed/r.res >failed.out 2>failed.err; then
    echo "a job with an unreadable project succeeded"; exit 1
fi
grep -q 'process 2 could not load the project' failed.err || { cat failed.err; exit 1; }
[ ! -e failed/r.res ] || { echo "a failed job wrote a report"; exit 1; }
# An output rank 0 cannot write ends the job before the run, with the path and the reason.
if "${mpirun[@]}" -np 2 "$mpi" analyze three_sets.cfg --report nodir/r.res --table failed/t.csv \
    >bad.out 2>bad.err; then
    echo "a job with an unwritable report succeeded"; exit 1
fi
grep -q 'cannot write the report .*nodir/r.res: No such file or directory' bad.err || { cat bad.err; exit 1; }
[ ! -e failed/t.csv ] && [ ! -s bad.out ] || { echo "a job with an unwritable report ran"; exit 1; }

# A symlinked report: the link stays and its file grows.
ln -s one/r.res linked.res
"${mpirun[@]}" -np 2 "$mpi" analyze three_sets.cfg --report linked.res --threads 1 >linked.out
[ -L linked.res ] && [ "$(grep -c 'TABLE OF RESULTS' one/r.res)" = 2 ] || { echo "the symlinked report was replaced"; exit 1; }
echo "kelmor-mpi matches kelmor-batch"

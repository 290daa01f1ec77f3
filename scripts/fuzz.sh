#!/bin/sh
# Fuzzes every reader for SECONDS (default 60), all targets side by side, each starting from
# the test data of its format and the inputs kept in tests/data/hostile. Inputs that break a
# reader are left in the printed directory; keep each under tests/data/hostile/fuzz/<target>/
# so that ctest runs it as a regression case.
# Needs clang 14 and libclang-rt-14-dev (Debian); builds in build-fuzz.
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
data="$root/tests/data"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DKELMOR_FUZZ=ON -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$build" -j3 --target fuzz_all

work=$(mktemp -d "${TMPDIR:-/tmp}/kelmor-fuzz.XXXXXX")

# seed TARGET FILE...: the seed corpus of a target.
seed() {
    target=$1
    shift
    mkdir -p "$work/$target/corpus"
    for file in "$@"; do
        if [ -f "$file" ]; then cp "$file" "$work/$target/corpus/"; fi
    done
    if [ -d "$data/hostile/fuzz/$target" ]; then cp "$data/hostile/fuzz/$target/"* "$work/$target/corpus/"; fi
}
seed family "$data"/formats/*.nsa "$data"/plugins/*.nsa "$data"/hostile/*.nsa "$root"/resources/samples/*.nsa
seed property "$data"/formats/*.ppt "$root"/resources/samples/*.ppt
seed settings "$root"/resources/samples/*.cfg "$data"/hostile/*.cfg
seed pdb "$data"/struct3d/*.pdb "$data"/formats/pdb/*
seed rdswiss "$data"/plugins/*.ref
seed rdig "$data"/plugins/*.ig
seed rdpir "$data"/plugins/*.pir "$data"/hostile/*.pir
seed rdpears "$data"/plugins/*.ssq "$data"/formats/*.ssq
seed rdclust "$data"/plugins/*.aln "$data"/formats/*.aln "$data"/hostile/*.aln
seed rdstock "$data"/plugins/*.sto
# An Internal 1 family is its three files joined by NUL bytes.
seed rdint1
for base in "$data/plugins/sample" "$data/hostile/int1_nan"; do
    { cat "$base.seq"; printf '\000'; cat "$base.ali"; printf '\000'; cat "$base.act"; } \
        >"$work/rdint1/corpus/$(basename "$base")"
done

echo "fuzzing for $seconds s in $work"
for target in family property settings pdb rdswiss rdint1 rdig rdpir rdpears rdclust rdstock; do
    (cd "$work/$target" && "$build/bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$work/$target/" "$work/$target/corpus" >log.txt 2>&1 || true) &
done
wait

found=0
for target in family property settings pdb rdswiss rdint1 rdig rdpir rdpears rdclust rdstock; do
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target/log.txt" | grep -o '[0-9]*$' || true)
    finds=$(find "$work/$target" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'timeout-*' -o -maxdepth 1 -name 'oom-*' -o -maxdepth 1 -name 'leak-*' | wc -l)
    echo "$target: ${runs:-?} runs, $finds finds"
    [ "$finds" -eq 0 ] || found=1
done
if [ "$found" -ne 0 ]; then
    echo "inputs that broke a reader are in $work/<target>/ (logs in log.txt)"
    exit 1
fi
rm -rf "$work"

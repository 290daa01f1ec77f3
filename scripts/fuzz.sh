#!/bin/sh
# Fuzzes every reader for SECONDS (default 60), all targets side by side, each starting from
# its seeds (fuzz/seeds.txt) and the finds kept of it. Inputs that break a reader are copied
# to build-fuzz/finds/<target>/; keep each under tests/data/hostile/fuzz/<target>/ so that
# the tests replay it. Builds with clang 14 in build-fuzz.
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
targets="family property settings structure rdswiss rdint1 rdig rdpir rdpears rdclust rdstock"

"$root/scripts/setup.sh" --fuzz
launcher=
if command -v ccache >/dev/null; then launcher=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache; fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DKELMOR_FUZZ=ON $launcher >/dev/null
cmake --build "$build" -j3 --target fuzz_all

work=$(mktemp -d "${TMPDIR:-/tmp}/kelmor-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

# The seed corpus of every target; patterns are expanded relative to the source tree.
grep '^[a-z]' "$root/fuzz/seeds.txt" | while read -r target patterns; do
    mkdir -p "$work/$target/corpus"
    for pattern in $patterns "tests/data/hostile/fuzz/$target/*"; do
        for file in "$root"/$pattern; do
            if [ -f "$file" ]; then cp "$file" "$work/$target/corpus/"; fi
        done
    done
done

echo "fuzzing for $seconds s"
for target in $targets; do
    # The targets' scratch files go into the work directory too.
    mkdir -p "$work/$target/tmp"
    (cd "$work/$target" && TMPDIR="$work/$target/tmp" "$build/bin/fuzz_$target" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$work/$target/" \
        "$work/$target/corpus" >log.txt 2>&1 || true) &
done
wait

found=0
for target in $targets; do
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target/log.txt" | grep -o '[0-9]*$' || true)
    finds=$(find "$work/$target" -maxdepth 1 \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \))
    echo "$target: ${runs:-?} runs, $(echo "$finds" | grep -c .) finds"
    if [ -n "$finds" ]; then
        found=1
        mkdir -p "$build/finds/$target"
        cp $finds "$work/$target/log.txt" "$build/finds/$target/"
    fi
done
if [ "$found" -ne 0 ]; then
    echo "inputs that broke a reader, and the fuzzers' logs, are in $build/finds/<target>/"
    exit 1
fi

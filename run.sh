#!/usr/bin/env bash
# Installs what is missing, builds Kelmor and starts it on its sample data.
set -euo pipefail
cd "$(dirname "$0")"
here=$PWD

scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"

# Kelmor keeps its settings in "kelmor.cfg" of the directory it starts in: run it in its own
# directory, seeded with the sample project the first time.
mkdir -p run
if [ ! -f run/kelmor.cfg ] && [ -f resources/samples/sample.cfg ]; then
    cp resources/samples/* run/
    cp resources/samples/sample.cfg run/kelmor.cfg
fi
cd run

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Kelmor on a virtual screen (xvfb-run)."
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$here/build/bin/kelmor"
fi
exec "$here/build/bin/kelmor"

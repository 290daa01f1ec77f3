#!/usr/bin/env bash
# pip install of the package into a fresh virtual environment of Debian's Python, from the
# package a build made, then an import and a read outside the build tree.
#   pip_install.sh SOURCE_DIR BUILD_DIR SAMPLES_DIR
set -euo pipefail
source_dir=$1 build_dir=$2 samples=$3
# A sanitized module needs its runtimes preloaded, but only where it is imported: pip and
# venv run without them, at their own speed.
preload=${LD_PRELOAD:-}
unset LD_PRELOAD
# The build tree on PYTHONPATH would hide the installed package.
unset PYTHONPATH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy, so that pip writes nothing into the source tree.
cp -r "$source_dir/python" "$work/python"
/usr/bin/python3 -m venv --system-site-packages "$work/env"
KELMOR_BUILD_DIR=$build_dir "$work/env/bin/pip" install --quiet --no-build-isolation --no-index --no-deps \
    --no-cache-dir "$work/python"
cd "$work"
LD_PRELOAD=$preload "$work/env/bin/python" - "$work/env" "$samples" <<'PY'
import os, sys
import kelmor
env, samples = sys.argv[1:]
assert kelmor.__file__.startswith(env), kelmor.__file__
family = kelmor.read_family(os.path.join(samples, "peptides.nsa"))
assert len(family) == 647, len(family)
print("kelmor", kelmor.__version__, "from", os.path.dirname(kelmor.__file__))
PY

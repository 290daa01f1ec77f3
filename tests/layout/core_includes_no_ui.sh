#!/usr/bin/env bash
# The layer is the folder: nothing in a core folder, nor the tools without windows, includes
# a header of a user-interface folder.
set -euo pipefail
cd "$1"
core=(workspace project formats plugins/common factors analysis results struct3d resources tools cluster python)
ui='app/|dialogs/|seqview/|struct3d/window/'
found=$(grep -rnE "#include \"($ui)" --include='*.h' --include='*.cpp' "${core[@]}" \
    | grep -v '^struct3d/window/' || true)
if [ -n "$found" ]; then
    echo "core code includes user-interface headers:"
    echo "$found"
    exit 1
fi
echo "no core file includes a user-interface header"

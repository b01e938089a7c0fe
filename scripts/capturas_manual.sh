#!/usr/bin/env bash
# Takes the user manual's pictures again from the real programs (docs/manual/imagens/): the
# clinic program runs on a sample clinic's data on a virtual display, and each screen the
# manual describes is saved as a PNG. Run it after changing a screen, look at the pictures,
# and commit them with the change.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${JOBS:-2}" --target capturas_manual
xvfb-run -a -s "-screen 0 1280x800x24" \
  build/tools/capturas_manual/capturas_manual build/dist/clinica_desktop docs/manual/imagens

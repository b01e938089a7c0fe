#!/usr/bin/env bash
# Builds and starts the clinic program from its assembled folder.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Sem tela gráfica (DISPLAY não definido): inicie uma sessão gráfica ou use 'xvfb-run make run'." >&2
  exit 1
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "${JOBS:-2}"
exec build/dist/clinica_desktop/clinica_desktop

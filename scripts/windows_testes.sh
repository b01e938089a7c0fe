#!/usr/bin/env bash
# The Windows unit tests, cross-built, run under Wine on a virtual display (Xvfb) with a fresh
# Wine prefix for this run. Called by scripts/windows.sh --testes after its build:
#   bash scripts/windows_testes.sh <Windows build folder> <libraries prefix>
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:?uso: windows_testes.sh <build> <prefixo>}
JOBS=${JOBS:-2}

# Every test program (the window tests that need X11 are not built for Windows).
mapfile -t alvos < <(cmake --build "$BUILD" --target help | sed -n 's/^\(teste_[a-z0-9_]*\): .*/\1/p')
cmake --build "$BUILD" -j "$JOBS" --target "${alvos[@]}"

tmp=$(mktemp -d)
encerrar() {
    # Only this run's Wine server (its prefix is this run's own).
    WINEPREFIX=$tmp/wine wineserver -k 2>/dev/null || true
    rm -rf "$tmp"
}
trap encerrar EXIT

export WINEPREFIX=$tmp/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The prefix is made once, before the tests, so that no test waits for it.
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    wineboot -i >/dev/null 2>&1
    wineserver -w
    cd "$1" && ctest -L windows --output-on-failure -j "$2"' _ "$BUILD" "$JOBS"

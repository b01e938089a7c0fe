#!/usr/bin/env bash
# The Windows tests, cross-built, run under Wine on a virtual display (Xvfb) with a fresh
# Wine prefix for this run, then the installer's test in the same prefix. Called by
# scripts/windows.sh --testes after its build:
#   bash scripts/windows_testes.sh <Windows build folder> <libraries prefix> [installer .exe]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:?uso: windows_testes.sh <build> <prefixo> [instalador]}
INSTALADOR=${3:-}
JOBS=${JOBS:-2}

# The test programs checked under Wine (CLINICA_TESTES_WINDOWS in tests/CMakeLists.txt).
cmake --build "$BUILD" -j "$JOBS" --target testes_windows

tmp=$(mktemp -d)
encerrar() {
    # Only this run's Wine server (its prefix is this run's own).
    WINEPREFIX=$tmp/wine wineserver -k 2>/dev/null || true
    rm -rf "$tmp"
}
trap encerrar EXIT

# Wine hands files it has no Windows program for to the host's opener (winebrowser ->
# xdg-open): switched off, so nothing here starts a viewer of this machine.
export WINEPREFIX=$tmp/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winebrowser.exe=d"
# The prefix is made once, before the tests, so that no test waits for it.
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    wineboot -i >/dev/null 2>&1
    wineserver -w
    falhou=0
    (cd "$1" && ctest -L windows --output-on-failure -j "$2") || falhou=1
    if [ -n "$3" ]; then bash scripts/windows_instalador_teste.sh "$1" "$3" || falhou=1; fi
    exit $falhou' _ "$BUILD" "$JOBS" "$INSTALADOR"

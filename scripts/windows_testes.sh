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
#
# Wine's server and background programs inherit the standard error of the Windows program that
# starts them and live as long as the session: a test that started them would keep its output
# open, and CTest wait for it, while other tests run. So the session is opened before the tests
# by tests/windows/sessao_wine.exe, whose standard error goes nowhere, and closed after them; its line
# "pronto" says the desktop is up. The installer's test waits for its own programs by waiting
# for the session's end, so it runs after this one is closed.
# Displays from :200 on, clear of the ones the Linux window tests take from :99 when both run at once.
xvfb-run -a -n 200 -s "-screen 0 1920x1080x24" bash -c '
    wineboot -i >/dev/null 2>&1
    # A program that crashes would start the Wine debugger and wait for it until its time limit:
    # with "false" as the debugger it ends at once, and its test fails with the crash shown.
    wine reg add "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug" /v Debugger /d false /f >/dev/null 2>&1
    wineserver -w
    fila="$4/sessao"
    mkfifo "$fila"
    wine "$1/tests/windows/sessao_wine.exe" </dev/null >"$fila" 2>/dev/null &
    sessao=$!
    pronto=
    read -r -t 120 pronto <"$fila" || true
    if [ "$(printf %s "$pronto" | tr -d "\r")" != pronto ]; then
        echo "[windows] a sessão do Wine não abriu (sessao_wine.exe não respondeu)" >&2
        exit 1
    fi
    falhou=0
    (cd "$1" && ctest -L windows --output-on-failure -j "$2") || falhou=1
    kill "$sessao"
    wait "$sessao" 2>/dev/null || true
    # CTest ends only the Wine launcher of a test that runs out of time: the Windows processes
    # of that test (and the helpers it started) would keep the session, and the wait for its end,
    # going for ever. Every test is over here, so whatever is left is ended with the session.
    wineserver -k 2>/dev/null || true
    wineserver -w
    if [ -n "$3" ]; then bash scripts/windows_instalador_teste.sh "$1" "$3" || falhou=1; fi
    exit $falhou' _ "$BUILD" "$JOBS" "$INSTALADOR" "$tmp"

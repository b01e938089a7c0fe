#!/usr/bin/env bash
# Builds the project (normal and sanitizer builds) and runs the whole test suite.
# Tests that need real windows run under an Xvfb display started here.
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS=${JOBS:-2}
BUILD=build
BUILD_SAN=build-san

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLINICA_WERROR=ON
cmake --build "$BUILD" -j "$JOBS"

cmake -S . -B "$BUILD_SAN" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCLINICA_WERROR=ON -DCLINICA_SANITIZE=ON
cmake --build "$BUILD_SAN" -j "$JOBS"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
echo "[testes] build com sanitizers (testes de unidade)"
(cd "$BUILD_SAN" && ctest -L unit --output-on-failure -j "$JOBS") || status=1

echo "[testes] build normal (todos os testes, com Xvfb)"
(cd "$BUILD" && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$JOBS") || status=1
exit $status

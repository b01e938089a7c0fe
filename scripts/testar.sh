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
# The Windows implementations of the platform layer cannot run here: compile them with the
# mingw-w64 cross compiler so that at least they build.
echo "[testes] camada de plataforma do Windows (mingw-w64)"
if command -v x86_64-w64-mingw32-g++ >/dev/null; then
  saida_win32=$(mktemp -d)
  for fonte in clinica_desktop/plataforma/*_win32.cpp; do
    x86_64-w64-mingw32-g++ -std=c++20 -Wall -Wextra -Werror -I. -c "$fonte" \
      -o "$saida_win32/$(basename "$fonte" .cpp).o" || status=1
  done
  rm -rf "$saida_win32"
else
  echo "[testes] x86_64-w64-mingw32-g++ não encontrado"; status=1
fi

echo "[testes] build com sanitizers (testes de unidade)"
(cd "$BUILD_SAN" && ctest -L unit --output-on-failure -j "$JOBS") || status=1

echo "[testes] build normal (todos os testes, com Xvfb)"
(cd "$BUILD" && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$JOBS") || status=1

# The fuzz targets, briefly (make fuzz runs them as long as asked).
echo "[testes] alvos de fuzzing (${FUZZ_SEGUNDOS:-20} s cada)"
bash scripts/fuzz.sh "${FUZZ_SEGUNDOS:-20}" || status=1
exit $status

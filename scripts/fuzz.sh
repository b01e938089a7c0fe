#!/usr/bin/env bash
# Builds the fuzz targets with clang in their own build folder and runs each of them for a
# while, two at a time, starting from its seed corpus in fuzz/corpus/<target>.
#
#   scripts/fuzz.sh [seconds per target] [target ...]
#   scripts/fuzz.sh --construir      (only builds them)
#
# New inputs found go to build-fuzz/corpus/<target> (kept between runs); a crash leaves its
# input in build-fuzz/falhas/ and makes the script fail. Without clang it says so and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

SO_CONSTRUIR=0
if [ "${1:-}" = "--construir" ]; then
  SO_CONSTRUIR=1
  shift
fi
SEGUNDOS=${1:-20}
shift || true
JOBS=${JOBS:-2}
BUILD=build-fuzz

CLANGXX=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$CLANGXX" ]; then
  echo "[fuzz] clang++ não encontrado: os alvos de fuzzing não foram rodados"
  exit 0
fi

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$CLANGXX" \
  -DCLINICA_FUZZ=ON -DCLINICA_TESTS=OFF -DCLINICA_WERROR=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target fuzz_todos
if [ "$SO_CONSTRUIR" -eq 1 ]; then
  exit 0
fi

alvos=("$@")
if [ ${#alvos[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do alvos+=("$(basename "$f" .cpp)"); done
fi
mkdir -p "$BUILD/falhas"

rodar() {
  local alvo=$1 segundos=$2 build=$3
  mkdir -p "$build/corpus/$alvo"
  if ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    QT_QPA_PLATFORM=offscreen "$build/fuzz/$alvo" -max_total_time="$segundos" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/falhas/$alvo-" -print_final_stats=1 \
      "$build/corpus/$alvo" "fuzz/corpus/$alvo" >"$build/falhas/$alvo.log" 2>&1; then
    echo "[fuzz] $alvo: ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/falhas/$alvo.log" | grep -o '[0-9]*$') entradas)"
  else
    echo "[fuzz] $alvo: FALHOU (veja $build/falhas/$alvo.log)"
    tail -n 40 "$build/falhas/$alvo.log"
    return 1
  fi
}
export -f rodar
printf '%s\n' "${alvos[@]}" | xargs -P "$JOBS" -I{} bash -c 'rodar "$@"' _ {} "$SEGUNDOS" "$BUILD"

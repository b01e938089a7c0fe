#!/usr/bin/env bash
# Builds the project and runs the whole test suite, stage by stage:
#   dependencies, the normal build (everything but the libraries' unit tests), the sanitizer
#   build (the libraries and their unit tests only), the fuzz build, the Windows build, each
#   test group, with the Windows tests under Wine and the fuzzing running beside them.
# Tests that need real windows run under an Xvfb display started here. At the end it prints
# how long each stage took and then the CTest summaries again, so that they come last.
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS=${JOBS:-2}
BUILD=build
BUILD_SAN=build-san

# Stage times, in the order they ran: "name|seconds|result".
etapas=()
inicio_total=$SECONDS
# etapa <name> <command...>: runs one stage and records its time and result.
etapa() {
  local nome=$1 inicio=$SECONDS resultado=0
  shift
  "$@" || resultado=$?
  etapas+=("$nome|$((SECONDS - inicio))|$resultado")
  return $resultado
}
tabela() {
  local linha nome segundos resultado
  echo
  echo "[testes] tempo de cada etapa"
  for linha in "${etapas[@]}"; do
    IFS='|' read -r nome segundos resultado <<<"$linha"
    printf '  %-42s %4d min %02d s  %s\n' "$nome" $((segundos / 60)) $((segundos % 60)) \
      "$([ "$resultado" -eq 0 ] && echo ok || echo FALHOU)"
  done
  segundos=$((SECONDS - inicio_total))
  printf '  %-42s %4d min %02d s\n' "total" $((segundos / 60)) $((segundos % 60))
}
# Each CTest run's summary (from "% tests passed" on) is kept here and shown again at the end.
resumos=$(mktemp -d)
tabela_mostrada=0
# A failed build stops the run: still show how long the stages took.
trap 'if [ $tabela_mostrada -eq 0 ]; then tabela; fi; rm -rf "$resumos"' EXIT

etapa "pacotes do sistema" bash scripts/instalar_dependencias.sh

construir_normal() {
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLINICA_WERROR=ON \
    -DCLINICA_UNIDADE_SO_SANITIZERS=ON &&
    cmake --build "$BUILD" -j "$JOBS"
}
etapa "build normal" construir_normal

# The programs alone, without the tests (how scripts/windows.sh builds them for `make windows`):
# configuring is enough to see a target that needs the tests' libraries, and takes seconds.
BUILD_SEM_TESTES=build-sem-testes
configurar_sem_testes() {
  cmake -S . -B "$BUILD_SEM_TESTES" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLINICA_WERROR=ON \
    -DCLINICA_TESTS=OFF >/dev/null
}
etapa "configuração sem os testes" configurar_sem_testes

# The normal build leaves the libraries' unit tests to the sanitizer build, so no test program is
# compiled twice. The sanitizer build holds only what its tests run: the libraries and their
# unit tests (no programs, screen tests, benchmarks or package).
construir_san() {
  cmake -S . -B "$BUILD_SAN" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCLINICA_WERROR=ON -DCLINICA_SANITIZE=ON &&
    cmake --build "$BUILD_SAN" -j "$JOBS" --target testes_unidade
}
etapa "build com sanitizers" construir_san

# The Windows implementations of the platform layer cannot run here: compile them with the
# mingw-w64 cross compiler so that at least they build.
construir_win32() {
  # With a prefix of Windows libraries the next stage cross-builds the whole program, these
  # sources included: compiling them here too would only do the same work twice.
  if bash scripts/windows.sh --prefixo >/dev/null 2>&1; then
    echo "[testes] camada do Windows: compilada pelo build cruzado da próxima etapa"
    return 0
  fi
  if ! command -v x86_64-w64-mingw32-g++ >/dev/null; then
    echo "[testes] x86_64-w64-mingw32-g++ não encontrado"
    return 1
  fi
  local saida_win32 fonte resultado=0
  saida_win32=$(mktemp -d)
  for fonte in clinica_desktop/plataforma/*_win32.cpp; do
    x86_64-w64-mingw32-g++ -std=c++20 -Wall -Wextra -Werror -I. -c "$fonte" \
      -o "$saida_win32/$(basename "$fonte" .cpp).o" || resultado=1
  done
  rm -rf "$saida_win32"
  return $resultado
}

etapa "build dos alvos de fuzzing" bash scripts/fuzz.sh --construir

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
echo "[testes] camada de plataforma do Windows (mingw-w64)"
etapa "camada do Windows (mingw-w64)" construir_win32 || status=1

# Both programs, the installer and the Windows tests cross-built, when a prefix of Windows
# libraries is at hand (otherwise one line says so). The tests run under Wine further down.
BUILD_WINDOWS=${BUILD_WINDOWS:-build-windows}
rm -f "$BUILD_WINDOWS/testes_windows.txt"
windows_construido=0
etapa "Windows (build cruzado e instalador)" bash scripts/testar_windows.sh --construir &&
  windows_construido=1 || status=1

# Under Wine the Windows tests mostly wait (for Wine, windows, locks): they run on their own
# virtual display beside the Linux test groups, and their output is shown after those.
pid_windows=
if [ "$windows_construido" -eq 1 ] && [ -f "$BUILD_WINDOWS/testes_windows.txt" ]; then
  saida_windows="$resumos/windows.log"
  inicio_windows=$SECONDS
  bash scripts/testar_windows.sh --rodar >"$saida_windows" 2>&1 &
  pid_windows=$!
fi

# grupo <title> <folder> <ctest command...>: one CTest run, its summary kept for the end.
grupo() {
  local nome=$1 pasta=$2 saida
  shift 2
  saida="$resumos/$(printf '%02d' ${#etapas[@]}).txt"
  echo "[testes] $nome"
  echo "== $nome" >"$saida"
  (cd "$pasta" && "$@" --output-on-failure -j "$JOBS") | tee "$saida.log"
  local resultado=${PIPESTATUS[0]}
  sed -n '/% tests passed/,$p' "$saida.log" >>"$saida"
  return "$resultado"
}
etapa "testes com sanitizers (unidade)" grupo "testes com sanitizers (unidade)" "$BUILD_SAN" \
  ctest -L unit || status=1
etapa "testes de tela sem janela" grupo "testes de tela sem janela (build normal)" "$BUILD" \
  ctest -L unit || status=1

# The fuzz targets, briefly (make fuzz runs them as long as asked), run beside the window tests
# at the lowest priority: those tests mostly wait for windows and timers, and the fuzzers only
# take the processor time they leave. Their output is shown once the window tests are done.
saida_fuzz="$resumos/fuzz.log"
inicio_fuzz=$SECONDS
nice -n 19 bash scripts/fuzz.sh "${FUZZ_SEGUNDOS:-20}" >"$saida_fuzz" 2>&1 &
pid_fuzz=$!

etapa "testes de tela (X11) e do pacote" grupo "testes de tela (X11) e do pacote (build normal)" "$BUILD" \
  xvfb-run -a -s "-screen 0 1920x1080x24" ctest -LE unit || status=1

resultado_fuzz=0
wait "$pid_fuzz" || resultado_fuzz=$?
echo "[testes] alvos de fuzzing (${FUZZ_SEGUNDOS:-20} s cada, ao mesmo tempo que os testes de tela)"
cat "$saida_fuzz"
etapas+=("fuzzing (${FUZZ_SEGUNDOS:-20} s/alvo, em paralelo)|$((SECONDS - inicio_fuzz))|$resultado_fuzz")
[ "$resultado_fuzz" -eq 0 ] || status=1

if [ -n "$pid_windows" ]; then
  resultado_windows=0
  wait "$pid_windows" || resultado_windows=$?
  echo "[testes] Windows: testes sob o Wine (ao mesmo tempo que os testes do Linux)"
  cat "$saida_windows"
  etapas+=("Windows: testes sob o Wine (em paralelo)|$((SECONDS - inicio_windows))|$resultado_windows")
  { echo "== testes sob o Wine"; sed -n '/% tests passed/,$p' "$saida_windows"; } >"$resumos/99_windows.txt"
  [ "$resultado_windows" -eq 0 ] || status=1
fi

tabela
tabela_mostrada=1
echo
echo "[testes] resumos do CTest"
cat "$resumos"/*.txt
exit $status

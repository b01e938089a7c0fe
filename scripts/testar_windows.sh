#!/usr/bin/env bash
# The Windows stage of the test command: with a prefix of Windows libraries at hand (see
# scripts/windows.sh), both programs are cross-built and the unit tests run under Wine;
# without one, one line says so and the stage passes.
#   testar_windows.sh              build and tests
#   testar_windows.sh --construir  build only;  testar_windows.sh --rodar  the tests of that build
set -euo pipefail
cd "$(dirname "$0")/.."
if ! bash scripts/windows.sh --prefixo >/dev/null; then
  echo "[testes] Windows: nenhum prefixo de bibliotecas do Windows (WINDOWS_PREFIXO, cache ou ../shared/windows): etapa pulada"
  exit 0
fi
case "${1:-}" in
  # The build, the installer and the test programs only; --rodar runs the tests afterwards (the
  # test command runs them beside the Linux tests: under Wine they mostly wait).
  --construir) exec bash scripts/windows.sh --construir-testes ;;
  --rodar)
    BUILD=${BUILD_WINDOWS:-build-windows}
    { read -r prefixo && read -r instalador; } < "$BUILD/testes_windows.txt"
    exec bash scripts/windows_testes.sh "$BUILD" "$prefixo" "$instalador" ;;
  *) exec bash scripts/windows.sh --testes ;;
esac

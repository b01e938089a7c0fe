#!/usr/bin/env bash
# The Windows stage of the test command: with a prefix of Windows libraries at hand (see
# scripts/windows.sh), both programs are cross-built and the unit tests run under Wine;
# without one, one line says so and the stage passes.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! bash scripts/windows.sh --prefixo >/dev/null; then
  echo "[testes] Windows: nenhum prefixo de bibliotecas do Windows (WINDOWS_PREFIXO, cache ou ../shared/windows): etapa pulada"
  exit 0
fi
exec bash scripts/windows.sh --testes

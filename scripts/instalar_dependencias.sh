#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, only those missing.
set -euo pipefail

PACOTES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev libqt6opengl6-dev qt6-translations-l10n
  nlohmann-json3-dev libhpdf-dev libx11-dev libxdamage-dev libgtest-dev libzip-dev libfontconfig-dev
  xvfb xauth x11-utils xdotool openbox poppler-utils fonts-dejavu-core
  g++-mingw-w64-x86-64
  clang-14 libclang-rt-14-dev lld
  dpkg-dev fakeroot lintian desktop-file-utils appstream file
)

faltando=()
for p in "${PACOTES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    faltando+=("$p")
  fi
done

if [ ${#faltando[@]} -eq 0 ]; then
  echo "[setup] dependências já instaladas"
  exit 0
fi

echo "[setup] instalando: ${faltando[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${faltando[@]}"

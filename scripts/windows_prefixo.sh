#!/usr/bin/env bash
# Builds the libraries the Windows programs need into a prefix, from Debian's own source
# packages (through a private apt configuration with a deb-src line, so the machine's apt set-up
# is left as it is) and from Qt Tools' source tarball (Debian's qt6-tools source is not reachable
# here; only UiTools is needed from it).
#
#   bash scripts/windows_prefixo.sh <prefix>
#
# Qt Tools' tarball is looked for as QTTOOLS_TARBALL, else ../shared/windows/ beside the clone;
# without it the script stops at once, saying so, instead of after building everything else.
# Takes half an hour (measured: 32 min) to about 80 minutes on two cores, depending on what else
# runs; qtbase is nearly all of it. When done the prefix gets the stamp
# scripts/windows.sh checks.
#
# Sourced with --funcoes it only defines the versions, the stamp and the cache folder.

QT_VERSAO=6.4.2
# Everything that changes what the prefix holds is in the stamp: a change here rebuilds it.
QT_OPCOES=(
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF
    # Debian's "+dfsg" qtbase has no src/3rdparty/wintab.
    -DFEATURE_tabletevent=OFF
    # The offscreen platform plugin is built only with freetype.
    -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF -DFEATURE_fontconfig=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
    -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_jpeg=ON
)
FONTES_DEBIAN=(qt6-base libharu libzip zlib libpng1.6 googletest nlohmann-json3)

carimbo_esperado() {
    printf 'mingw-w64 posix %s\nqt %s %s\nfontes debian: %s\nqttools %s (UiTools)\n' \
        "$(x86_64-w64-mingw32-g++-posix -dumpversion 2>/dev/null)" "$QT_VERSAO" "${QT_OPCOES[*]}" \
        "${FONTES_DEBIAN[*]}" "$QT_VERSAO"
}

pasta_cache_prefixo() { echo "${XDG_CACHE_HOME:-$HOME/.cache}/clinica-desktop/windows/mingw-qt6-$QT_VERSAO"; }

# Qt Tools' source tarball (Qt's own release file, as published): QTTOOLS_TARBALL, else
# ../shared/windows/ beside the clone (<root> given). Prints its path; fails when there is none.
QTTOOLS_SHA256=8cde69d448f0fb34eb04ef3a244e04ec235d810d284cf7ce12bc7465c3b21668
achar_qttools() {
    local t=${QTTOOLS_TARBALL:-$1/../shared/windows/qttools-everywhere-src-$QT_VERSAO.tar.xz}
    [ -f "$t" ] && echo "$t"
}

if [ "${1:-}" = "--funcoes" ]; then return 0 2>/dev/null || exit 0; fi

set -euo pipefail
cd "$(dirname "$0")/.."
RAIZ=$PWD
PREFIXO=${1:?uso: windows_prefixo.sh <prefixo>}
# Checked before anything is built: qtbase alone takes most of an hour, and UiTools comes last.
if ! QTTOOLS_TARBALL=$(achar_qttools "$RAIZ"); then
    echo "[windows] falta o código do Qt Tools $QT_VERSAO (qttools-everywhere-src-$QT_VERSAO.tar.xz, de download.qt.io)," >&2
    echo "[windows] necessário para construir as bibliotecas: indique-o com QTTOOLS_TARBALL=<arquivo>, ou ponha-o em" >&2
    echo "[windows] ../shared/windows/ ao lado do clone, ou dê um prefixo pronto com WINDOWS_PREFIXO=<pasta>" >&2
    exit 1
fi
if ! echo "$QTTOOLS_SHA256  $QTTOOLS_TARBALL" | sha256sum -c --status; then
    echo "[windows] $QTTOOLS_TARBALL não é o Qt Tools $QT_VERSAO esperado (soma SHA-256 diferente)" >&2
    exit 1
fi
JOBS=${JOBS:-2}
TRABALHO=${TRABALHO:-$(dirname "$PREFIXO")/fontes}
mkdir -p "$PREFIXO" "$TRABALHO"
PREFIXO=$(cd "$PREFIXO" && pwd)
TOOLCHAIN="$RAIZ/cmake/mingw-w64-x86_64.cmake"
CRUZADO=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DWINDOWS_PREFIXO="$PREFIXO"
         -DCMAKE_INSTALL_PREFIX="$PREFIXO" -DCMAKE_BUILD_TYPE=Release)

# --- sources: Debian's source packages through a private apt configuration
APT="$TRABALHO/apt"
mkdir -p "$APT/lists/partial" "$APT/cache/archives/partial"
codinome=$(. /etc/os-release && echo "$VERSION_CODENAME")
echo "deb-src http://deb.debian.org/debian $codinome main" > "$APT/sources.list"
# Run as root, apt would hand the download to its _apt user, who cannot write into this folder.
APT_OPCOES=(-o Dir::Etc::sourcelist="$APT/sources.list" -o Dir::Etc::sourceparts=- -o APT::Sandbox::User=root \
            -o Dir::State::Lists="$APT/lists" -o Dir::Cache="$APT/cache")
apt-get "${APT_OPCOES[@]}" update -qq
# One package at a time: only the upstream tarball (.orig) is used, and the archive may lack a
# package's Debian part (libharu's answers 404), which fails apt's whole download. A package
# counts as fetched when its .orig tarball is there.
for pacote in "${FONTES_DEBIAN[@]}"; do
    if compgen -G "$TRABALHO/${pacote}_*.orig.tar.*" >/dev/null; then continue; fi
    (cd "$TRABALHO" && apt-get "${APT_OPCOES[@]}" source --download-only "$pacote") || true
    if ! compgen -G "$TRABALHO/${pacote}_*.orig.tar.*" >/dev/null; then
        echo "[windows] o código-fonte de $pacote não foi baixado (veja as mensagens do apt acima)" >&2
        exit 1
    fi
done

# Unpacks a downloaded source package's upstream tarball into <work>/<package>/ and prints it.
# Unpacks <tarball> as <folder>, once: into a folder beside, renamed when whole, so a run stopped
# half-way unpacks again next time instead of building from a partial tree.
desempacotar_em() {
    local tarball=$1 destino=$2
    [ -d "$destino" ] && return 0
    rm -rf "$destino.parcial" && mkdir -p "$destino.parcial"
    tar -C "$destino.parcial" --strip-components=1 -xf "$tarball"
    mv "$destino.parcial" "$destino"
}

desempacotar() {
    local pacote=$1 destino="$TRABALHO/$1"
    local tarball
    tarball=$(ls "$TRABALHO"/"${pacote}"_*.orig.tar.* 2>/dev/null | head -1)
    desempacotar_em "$tarball" "$destino" >&2
    echo "$destino"
}

cmake_cruzado() {  # <source> <build> [options...]
    local fonte=$1 build=$2; shift 2
    cmake -S "$fonte" -B "$build" "${CRUZADO[@]}" "$@"
    cmake --build "$build" -j "$JOBS"
    cmake --install "$build"
}

# --- zlib (Debian's tarball lacks win32/zlib1.rc, which zlib's CMake wants: a small version
# resource in its place; an empty one does not link)
z=$(desempacotar zlib)
if [ ! -f "$z/win32/zlib1.rc" ]; then
    mkdir -p "$z/win32"
    cat > "$z/win32/zlib1.rc" <<'RC'
#include <winver.h>
VS_VERSION_INFO VERSIONINFO
FILEVERSION 1,2,13,0
PRODUCTVERSION 1,2,13,0
FILETYPE VFT_DLL
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904E4"
    BEGIN
      VALUE "FileDescription", "zlib data compression library"
    END
  END
END
RC
fi
cmake_cruzado "$z" "$TRABALHO/build-zlib"

# --- libpng, libharu, libzip
cmake_cruzado "$(desempacotar libpng1.6)" "$TRABALHO/build-png" -DPNG_TESTS=OFF -DPNG_STATIC=OFF
cmake_cruzado "$(desempacotar libharu)" "$TRABALHO/build-haru" -DLIBHPDF_SHARED=ON -DLIBHPDF_STATIC=OFF
cmake_cruzado "$(desempacotar libzip)" "$TRABALHO/build-zip" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
    -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
    -DENABLE_WINDOWS_CRYPTO=ON -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
# googletest for the tests, nlohmann_json's headers and CMake files
cmake_cruzado "$(desempacotar googletest)" "$TRABALHO/build-gtest" -Dgtest_disable_pthreads=OFF
cmake_cruzado "$(desempacotar nlohmann-json3)" "$TRABALHO/build-json" -DJSON_BuildTests=OFF

# --- Qt: qtbase with the host's Qt tools of the same version (moc, uic, rcc)
HOST_QT=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
cmake_cruzado "$(desempacotar qt6-base)" "$TRABALHO/build-qtbase" "${HOST_QT[@]}" "${QT_OPCOES[@]}"

# --- UiTools from Qt Tools' source: every tool off, and no Qt Network
qt_tools="$TRABALHO/qttools"
# A folder left by an earlier run stopped before it was unpacked (older runs made it first).
[ -f "$qt_tools/CMakeLists.txt" ] || rm -rf "$qt_tools"
desempacotar_em "$QTTOOLS_TARBALL" "$qt_tools"
sed -i 's/ Network / /; s/OPTIONAL_COMPONENTS Network/OPTIONAL_COMPONENTS/' "$qt_tools/CMakeLists.txt"
cmake_cruzado "$qt_tools" "$TRABALHO/build-qttools" "${HOST_QT[@]}" -DFEATURE_linguist=OFF \
    -DFEATURE_designer=OFF -DFEATURE_assistant=OFF -DFEATURE_pixeltool=OFF -DFEATURE_qdbus=OFF \
    -DFEATURE_qtattributionsscanner=OFF -DFEATURE_qtdiag=OFF -DFEATURE_qtplugininfo=OFF \
    -DFEATURE_distancefieldgenerator=OFF -DFEATURE_kmap2qmap=OFF -DFEATURE_qev=OFF \
    -DFEATURE_clang=OFF -DFEATURE_qdoc=OFF -DFEATURE_windeployqt=OFF -DFEATURE_macdeployqt=OFF \
    -DFEATURE_androiddeployqt=OFF -DFEATURE_qtpaths=OFF

carimbo_esperado > "$PREFIXO/.carimbo"
echo "[windows] prefixo pronto: $PREFIXO"

#!/usr/bin/env bash
# Builds both programs for 64-bit Windows on this Debian machine and makes the installer.
#
#   bash scripts/windows.sh            cross tools, libraries prefix, build, program folder, installer
#   bash scripts/windows.sh --testes   the same build and installer, then the tests under Wine and
#                                      the installer's own test
#   bash scripts/windows.sh --construir-testes
#                                      the same build, installer and test programs, without running
#                                      them: scripts/testar_windows.sh --rodar runs them later
#   bash scripts/windows.sh --prefixo  only prints the libraries prefix in use (empty and status 1
#                                      when none is ready; nothing is installed nor built)
#
# The libraries for Windows (Qt, UiTools, libharu, libzip, libpng, zlib, googletest) live in a
# prefix outside the clone. The first one found is used:
#   1. WINDOWS_PREFIXO (environment or `make windows WINDOWS_PREFIXO=...`);
#   2. the cache folder  ${XDG_CACHE_HOME:-~/.cache}/clinica-desktop/windows/mingw-qt6-<Qt version>;
#   3. a ready-made prefix packed as ../shared/windows/mingw-qt6-<Qt version>-x86_64.tar.xz beside
#      the clone, unpacked into the cache folder;
#   4. otherwise it is built from Debian's source packages into the cache folder
#      (scripts/windows_prefixo.sh; half an hour to 80 minutes on two cores).
# A prefix is used only when its stamp (versions and build options) is the expected one.
#
# Output: build-windows/dist/clinica_desktop/ (runs as it is) and
#         build-windows/clinica-desktop-<version>-win64.exe (the installer).
set -euo pipefail
cd "$(dirname "$0")/.."
RAIZ=$PWD

MODO=${1:-}
JOBS=${JOBS:-2}
BUILD=${BUILD_WINDOWS:-build-windows}
# The installer is made from another folder: the build folder is taken as absolute from here on.
case $BUILD in /*) ;; *) BUILD=$RAIZ/$BUILD ;; esac
ALVO=x86_64-w64-mingw32

# shellcheck source=scripts/windows_prefixo.sh
source scripts/windows_prefixo.sh --funcoes

# --- the prefix
prefixo_pronto() { [ -f "$1/.carimbo" ] && [ "$(cat "$1/.carimbo")" = "$(carimbo_esperado)" ]; }

achar_prefixo() {
    if [ -n "${WINDOWS_PREFIXO:-}" ]; then
        if prefixo_pronto "$WINDOWS_PREFIXO"; then echo "$WINDOWS_PREFIXO"; return 0; fi
        echo "[windows] WINDOWS_PREFIXO=$WINDOWS_PREFIXO sem o carimbo esperado (.carimbo)" >&2
        return 1
    fi
    local cache
    cache=$(pasta_cache_prefixo)
    if prefixo_pronto "$cache"; then echo "$cache"; return 0; fi
    local pacote="$RAIZ/../shared/windows/mingw-qt6-${QT_VERSAO}-x86_64.tar.xz"
    if [ -f "$pacote" ]; then
        echo "$pacote"
        return 0
    fi
    return 1
}

if [ "$MODO" = "--prefixo" ]; then
    achado=$(achar_prefixo 2>/dev/null) || exit 1
    echo "$achado"
    exit 0
fi

# --- cross tools (Debian packages), only those missing
instalar_ferramentas() {
    local pacotes=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 nsis xvfb xauth
                   cmake ninja-build pkgconf qt6-base-dev qt6-base-dev-tools qt6-tools-dev
                   libqt6opengl6-dev qt6-translations-l10n xz-utils fonts-dejavu-core)
    local faltando=()
    for p in "${pacotes[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltando+=("$p")
    done
    [ ${#faltando[@]} -eq 0 ] && return 0
    echo "[windows] instalando: ${faltando[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    DEBIAN_FRONTEND=noninteractive $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${faltando[@]}"
}
instalar_ferramentas

if achado=$(achar_prefixo); then
    case "$achado" in
        *.tar.xz)
            PREFIXO=$(pasta_cache_prefixo)
            echo "[windows] desempacotando $(basename "$achado") em $PREFIXO"
            rm -rf "$PREFIXO.tmp" && mkdir -p "$PREFIXO.tmp"
            tar -C "$PREFIXO.tmp" -xJf "$achado"
            # The package holds one folder, mingw-qt6/.
            rm -rf "$PREFIXO" && mv "$PREFIXO.tmp/mingw-qt6" "$PREFIXO" && rm -rf "$PREFIXO.tmp"
            carimbo_esperado > "$PREFIXO/.carimbo"
            ;;
        *) PREFIXO=$achado ;;
    esac
else
    [ -n "${WINDOWS_PREFIXO:-}" ] && exit 1
    PREFIXO=$(pasta_cache_prefixo)
    echo "[windows] nenhum prefixo pronto: construindo as bibliotecas em $PREFIXO (demora)"
    bash scripts/windows_prefixo.sh "$PREFIXO"
fi
echo "[windows] prefixo: $PREFIXO"

# --- the cross build
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCLINICA_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$RAIZ/cmake/mingw-w64-x86_64.cmake" -DWINDOWS_PREFIXO="$PREFIXO" \
    -DCLINICA_TESTS="$(case "$MODO" in --testes | --construir-testes) echo ON ;; *) echo OFF ;; esac)" >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target clinica_desktop Quelvara recursos_clinica recursos_quelvara

# --- the program folder: each executable gets the DLLs it loads beside it (Windows looks there)
DIST="$BUILD/dist/clinica_desktop"
PASTAS_DLL=("$PREFIXO/bin" "/usr/lib/gcc/$ALVO/$(basename "$(dirname "$($ALVO-g++-posix -print-libgcc-file-name)")")" "/usr/$ALVO/lib")

# The DLLs a program or library imports by name (objdump's import table).
importadas() { "$ALVO-objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'; }

# Copies into <folder> every DLL that the given files need, directly or through another DLL,
# found in the prefix or in the compiler's runtime; system DLLs (found in neither) stay out.
copiar_dependencias() {
    local pasta=$1; shift
    local fila=("$@") vistas=" "
    while [ ${#fila[@]} -gt 0 ]; do
        local arq=${fila[0]}
        fila=("${fila[@]:1}")
        local dll
        while read -r dll; do
            [ -z "$dll" ] && continue
            case "$vistas" in *" ${dll,,} "*) continue ;; esac
            vistas+="${dll,,} "
            local d achado=""
            for d in "${PASTAS_DLL[@]}"; do
                achado=$(find "$d" -maxdepth 1 -iname "$dll" -print -quit 2>/dev/null)
                [ -n "$achado" ] && break
            done
            [ -z "$achado" ] && continue
            cp "$achado" "$pasta/"
            # The compiler's runtime comes with its debugging information (libstdc++ is 23 MB).
            "$ALVO-strip" --strip-unneeded "$pasta/$(basename "$achado")"
            fila+=("$achado")
        done < <(importadas "$arq")
    done
}

montar_pasta() {
    local pasta=$1 exe=$2; shift 2
    local extras=("$@")
    # Start from the program, its resources and nothing else from an earlier run.
    find "$pasta" -maxdepth 1 -iname '*.dll' -delete
    rm -rf "$pasta/platforms" "$pasta/styles" "$pasta/imageformats" "$pasta/translations"
    mkdir -p "$pasta/platforms" "$pasta/styles" "$pasta/imageformats" "$pasta/translations"
    # Qt's own texts in Portuguese (dialogs, context menus), read from translations/ beside the
    # program. A .qm file is the same on every system: the host's Qt of the same version has it.
    cp "$TRADUCAO_QT" "$pasta/translations/"
    cp "$PREFIXO/plugins/platforms/qwindows.dll" "$pasta/platforms/"
    cp "$PREFIXO/plugins/styles/qwindowsvistastyle.dll" "$pasta/styles/"
    # PNG is read by Qt itself; JPEG photos need the plugin.
    cp "$PREFIXO/plugins/imageformats/qjpeg.dll" "$pasta/imageformats/"
    local semente=("$pasta/$exe" "$pasta"/platforms/*.dll "$pasta"/styles/*.dll "$pasta"/imageformats/*.dll)
    local x
    for x in "${extras[@]}"; do cp "$PREFIXO/bin/$x" "$pasta/"; semente+=("$pasta/$x"); done
    copiar_dependencias "$pasta" "${semente[@]}"
}

TRADUCAO_QT=/usr/share/qt6/translations/qtbase_pt_BR.qm
[ -f "$TRADUCAO_QT" ] || { echo "[windows] falta $TRADUCAO_QT (pacote qt6-translations-l10n)" >&2; exit 1; }
# libzip is loaded by name at the first backup, so it is named here.
montar_pasta "$DIST" clinica_desktop.exe libzip.dll
montar_pasta "$DIST/bin/odonto_orcamento" Quelvara.exe
# Both programs carry the DejaVu Sans font inside them (Windows has none): its licence asks for
# its text to go with every copy.
cp /usr/share/doc/fonts-dejavu-core/copyright "$DIST/LICENCA_DEJAVU.txt"
echo "[windows] pasta do programa: $DIST"

# --- the installer
VERSAO=$(sed -n 's/^project(ClinicaQuelvara VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
INSTALADOR="$BUILD/clinica-desktop-$VERSAO-win64.exe"
# Windows' version resources take four numbers.
VERSAO4=$(echo "$VERSAO.0.0.0" | cut -d. -f1-4)
makensis -V2 -INPUTCHARSET UTF8 -DVERSAO="$VERSAO" -DVERSAO4="$VERSAO4" -DPASTA="$DIST" \
    -DICONE="$RAIZ/pacote/windows/clinica.ico" -DMARCA="$RAIZ/pacote/instalado.txt" -DSAIDA="$INSTALADOR" pacote/windows/instalador.nsi
echo "[windows] instalador: $INSTALADOR"

if [ "$MODO" = "--testes" ]; then
    exec bash scripts/windows_testes.sh "$BUILD" "$PREFIXO" "$INSTALADOR"
fi
if [ "$MODO" = "--construir-testes" ]; then
    cmake --build "$BUILD" -j "$JOBS" --target testes_windows
    # What the later run needs: the prefix and the installer.
    printf '%s\n%s\n' "$PREFIXO" "$INSTALADOR" > "$BUILD/testes_windows.txt"
fi

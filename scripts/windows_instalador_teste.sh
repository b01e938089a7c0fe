#!/usr/bin/env bash
# The installer under Wine, as an administrator deploys it: silent install, the installed
# program starts and keeps its data in the user's folder, a patient saved there, silent
# uninstall, the data still there. Runs inside the Wine prefix and display of the Windows
# tests (scripts/windows_testes.sh):
#   bash scripts/windows_instalador_teste.sh <Windows build folder> <installer .exe>
set -euo pipefail
BUILD=${1:?uso: windows_instalador_teste.sh <build> <instalador>}
INSTALADOR=${2:?uso: windows_instalador_teste.sh <build> <instalador>}
: "${WINEPREFIX:?WINEPREFIX}"

PASTA="$WINEPREFIX/drive_c/Program Files/Clinica"
falha() { echo "[instalador] FALHOU: $*" >&2; exit 1; }

# 1. Silent install.
wine "$INSTALADOR" /S
wineserver -w
for f in clinica_desktop.exe instalado.txt desinstalar.exe tema.qss translations/qtbase_pt_BR.qm \
         platforms/qwindows.dll bin/odonto_orcamento/Quelvara.exe bin/odonto_orcamento/platforms/qwindows.dll; do
    [ -f "$PASTA/$f" ] || falha "falta $f na pasta instalada"
done
[ -n "$(find "$WINEPREFIX/drive_c" -name 'Clínica.lnk' -path '*Desktop*' -print -quit)" ] || falha "sem atalho na área de trabalho"
[ -n "$(find "$WINEPREFIX/drive_c" -name 'Clínica.lnk' -path '*Start Menu*' -print -quit)" ] || falha "sem atalho no menu Iniciar"

# 2. The installed program answers and, started, names the user's folder as its data folder.
versao=$(wine "C:\\Program Files\\Clinica\\clinica_desktop.exe" --version | tr -d '\r')
[[ "$versao" == clinica_desktop* ]] || falha "--version respondeu: $versao"
saida=$(mktemp)
wine "C:\\Program Files\\Clinica\\clinica_desktop.exe" >"$saida" 2>/dev/null &
programa=$!
for _ in $(seq 1 300); do
    grep -q '^\[DADOS\] Pasta de dados' "$saida" && break
    kill -0 "$programa" 2>/dev/null || break
    sleep 0.1
done
linha=$(grep '^\[DADOS\] Pasta de dados' "$saida" | tr -d '\r' || true)
kill "$programa" 2>/dev/null || true
wait "$programa" 2>/dev/null || true
rm -f "$saida"
[[ "$linha" == *'\AppData\Roaming\Quelvara\clinica_desktop\dados_local' ]] || falha "pasta de dados: ${linha:-nenhuma linha}"

# 3. The installed copy, driven as a user does (the test program's ClinicaInstalada): a patient
#    and the chart saved, both PDFs written, the installed calculator docked; the data in the
#    user's folder.
(cd "$BUILD" && ctest -L instalador --output-on-failure) || falha "a cópia instalada, usada"
[ ! -e "$PASTA/dados_local" ] || falha "dados gravados sob Program Files"
ficha=$(find "$WINEPREFIX/drive_c/users" -path '*Quelvara/clinica_desktop/dados_local/pacientes/joao_conceicao/ficha.json' -print -quit)
[ -n "$ficha" ] || falha "ficha.json não está na pasta do usuário"

# 4. Silent uninstall: the program goes, the data stays.
wine "C:\\Program Files\\Clinica\\desinstalar.exe" /S
wineserver -w
[ ! -e "$PASTA/clinica_desktop.exe" ] || falha "o programa continua instalado"
[ ! -e "$PASTA" ] || falha "sobrou na pasta do programa: $(cd "$PASTA" && find . | head -5 | tr '\n' ' ')"
[ -z "$(find "$WINEPREFIX/drive_c" -name 'Clínica.lnk' -print -quit)" ] || falha "atalho deixado para trás"
[ -f "$ficha" ] || falha "a desinstalação apagou os dados"
echo "[instalador] instalação silenciosa, início, paciente, odontograma, os dois PDFs e a calculadora na cópia instalada, dados na pasta do usuário, desinstalação com os dados mantidos: ok"

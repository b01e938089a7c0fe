#!/usr/bin/env bash
# The Debian package as a user gets it: its metadata validates, it holds the same program
# folder the build assembles, and the unpacked programs run from a folder they cannot write.
# The clinic program saves a patient typed into its form, and the record must land in the
# user's data folder of a fresh HOME; the calculator must show its window.
#
# Usage: testar_pacote.sh <package .deb> <assembled program folder>
# Needs the test display (DISPLAY), xdotool, dpkg-deb, lintian, desktop-file-validate and
# appstreamcli. Run as root, the programs run as the user "nobody", since root may write
# into any folder.
set -euo pipefail

deb=$1
dist=$2
nome_janela='^Quelvara Desktop — Orçamento$'
pasta_opt=opt/clinica-desktop
paciente='Paciente do Pacote'

falha() { echo "FALHA: $*" >&2; exit 1; }

[ -f "$deb" ] || falha "pacote não encontrado: $deb"
[ -n "${DISPLAY:-}" ] || falha "sem DISPLAY"

tmp=$(mktemp -d)
pids=()
limpar() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  chmod -R u+w "$tmp" 2>/dev/null || true
  rm -rf "$tmp"
}
trap limpar EXIT
chmod 0755 "$tmp"

# Waits until a command succeeds, checking again every tenth of a second (a condition that
# looks at something must be a function, so that it looks again each time).
esperar() {
  local segundos=$1; shift
  local fim=$((SECONDS + segundos))
  until "$@"; do
    [ $SECONDS -lt $fim ] || return 1
    sleep 0.1
  done
}

echo "== metadados"
lintian --fail-on error "$deb"
raiz=$tmp/raiz
dpkg-deb -x "$deb" "$raiz"
desktop-file-validate "$raiz"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$raiz"/usr/share/metainfo/*.metainfo.xml

echo "== conteúdo"
# Every entry belongs to root:root; folders are rwxr-xr-x.
if dpkg-deb -c "$deb" | awk '$2 != "root/root"' | grep .; then falha "entradas sem dono root/root"; fi
if dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"' | grep .; then falha "pastas sem 0755"; fi
# The installed folder holds exactly what the build assembles (its data and git's
# placeholders of empty folders apart), and the mark of an installed copy.
diff <(cd "$dist" && find . -path ./dados_local -prune -o ! -type d ! -name .gitkeep -print | sort) \
     <(cd "$raiz/$pasta_opt" && find . ! -type d ! -path ./instalado.txt -print | sort) || falha "pasta instalada difere da montada"
[ -s "$raiz/$pasta_opt/instalado.txt" ] || falha "marca de cópia instalada ausente"
[ "$(readlink "$raiz/usr/bin/clinica-desktop")" = "/$pasta_opt/clinica_desktop" ] || falha "lançador"
# Outside the program folder, only the desktop's files (no tests, tools or benchmarks).
fora=$(cd "$raiz" && find . ! -type d ! -path "./$pasta_opt/*" | sort | grep -Ev \
  '^\./usr/(bin/clinica-desktop|share/(applications|metainfo|icons/hicolor|man/man1|doc/clinica-desktop|lintian/overrides)/.+)$' || true)
[ -z "$fora" ] || falha "arquivos inesperados no pacote: $fora"

# The display stays open for the whole test: the programs below connect one after another, and
# an X server that loses its last client resets itself, refusing whoever connects meanwhile.
xprop -root -spy >/dev/null 2>&1 &
pids+=("$!")

echo "== programa instalado"
casa=$tmp/casa
execucao=$tmp/execucao
mkdir -p "$casa" "$execucao"
chmod 0700 "$execucao"
dados=$casa/.local/share/Quelvara/clinica_desktop/dados_local
# Start in the reception, whose first screen is the patient form: read from the data folder.
mkdir -p "$dados/config"
printf '{"ambiente": "recepcao", "remember_last": true}' > "$dados/config/app_prefs.json"

como_usuario=()
if [ "$(id -u)" -eq 0 ]; then
  como_usuario=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
  chown -R 65534:65534 "$casa" "$execucao"
  # The display's cookie, readable by that user.
  if [ -n "${XAUTHORITY:-}" ] && [ -f "$XAUTHORITY" ]; then
    xauth -f "$XAUTHORITY" nlist "$DISPLAY" | xauth -q -f "$tmp/Xauthority" nmerge -
    chown 65534:65534 "$tmp/Xauthority"
    export XAUTHORITY=$tmp/Xauthority
  fi
else
  chmod -R a-w "$raiz/$pasta_opt"
fi

export HOME=$casa XDG_RUNTIME_DIR=$execucao
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME QT_QPA_PLATFORM
saida=$tmp/saida.txt
"${como_usuario[@]}" "$raiz/$pasta_opt/clinica_desktop" > "$saida" 2>&1 &
clinica=$!
pids+=("$clinica")

janela_clinica() { xdotool search --onlyvisible --pid "$clinica" --name "$nome_janela" 2>/dev/null | head -n 1; }
tem_janela_clinica() { [ -n "$(janela_clinica)" ]; }
# The window is shown and maximised (the last step of the start-up, it prints its line).
esperar 30 grep -q '^\[WIN32\] Janela do App maximizada com sucesso' "$saida" || { cat "$saida"; falha "o programa não terminou de abrir"; }
esperar 10 tem_janela_clinica || falha "janela do programa não encontrada"
grep -qxF "[DADOS] Pasta de dados: $dados" "$saida" || { cat "$saida"; falha "linha [DADOS] não nomeia $dados"; }

# The name input has the form's focus; Enter in it saves.
xdotool windowfocus --sync "$(janela_clinica)"
xdotool type --delay 20 "$paciente"
xdotool key Return
ficha=$dados/pacientes/paciente_do_pacote/ficha.json
esperar 20 test -s "$ficha" || { cat "$saida"; falha "ficha.json não apareceu em $ficha"; }
grep -qF "\"nome\": \"$paciente\"" "$ficha" || { cat "$ficha"; falha "nome gravado diferente"; }
[ ! -e "$raiz/$pasta_opt/dados_local" ] || falha "dados gravados na pasta do programa"
kill -TERM "$clinica"; wait "$clinica" || true

echo "== calculadora instalada"
( cd "$raiz/$pasta_opt/bin/odonto_orcamento" && exec "${como_usuario[@]}" ./Quelvara ) > "$tmp/calc.txt" 2>&1 &
calc=$!
pids+=("$calc")
tem_janela_calculadora() { [ -n "$(xdotool search --onlyvisible --pid "$calc" --name '^Quelvara$' 2>/dev/null)" ]; }
esperar 20 tem_janela_calculadora || { cat "$tmp/calc.txt"; falha "janela da calculadora não apareceu"; }
kill -0 "$calc" || falha "a calculadora terminou"
kill -TERM "$calc"; wait "$calc" || true
echo "OK"

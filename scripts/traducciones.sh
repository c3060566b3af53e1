#!/usr/bin/env bash
# The translation files against the texts in the code: the English one, and the Spanish one that
# holds only the singular forms of the counted texts (those written with %n; the code's Spanish is
# their plural).
#
#   scripts/traducciones.sh                 check: lupdate over app/ and core/ into a temporary copy
#                                           of app/traducciones/tavorline_en.ts; prints the counts and
#                                           every text without English (as .po entries); fails when a
#                                           text has no English, when the file lacks a text of the
#                                           code, or when lupdate cannot tell a text's context.
#   scripts/traducciones.sh --po FILE       the same, and writes the texts without English to FILE,
#                                           a .po file: fill each msgstr "" with the English.
#   scripts/traducciones.sh --aplicar FILE  merges the English of a filled FILE into the committed
#                                           file, brings it up to date with the code, then checks.
#   scripts/traducciones.sh --actualizar    brings the committed file up to date with the code
#                                           (new texts in, texts gone out), then checks.
#
# lupdate runs with the options of qt_add_translations in app/CMakeLists.txt. core/ is scanned too:
# its messages (network and service errors) reach the user through the same translator.
# LUPDATE, LCONVERT and LRELEASE name the tools when they are not in Qt's usual place.
set -euo pipefail

raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ts="$raiz/app/traducciones/tavorline_en.ts"
ts_es="$raiz/app/traducciones/tavorline_es.ts"

herramienta() {
    local nombre="$1" variable="$2"
    if [ -n "${!variable:-}" ]; then
        echo "${!variable}"
    elif [ -x "/usr/lib/qt6/bin/$nombre" ]; then
        echo "/usr/lib/qt6/bin/$nombre"
    elif command -v "$nombre" >/dev/null; then
        command -v "$nombre"
    else
        echo "traducciones.sh: $nombre not found (set $variable)" >&2
        exit 2
    fi
}
lupdate="$(herramienta lupdate LUPDATE)"
lconvert="$(herramienta lconvert LCONVERT)"
lrelease="$(herramienta lrelease LRELEASE)"

opciones=(-source-language es -target-language en -locations none)
po=""
aplicar=""
actualizar=false
while [ $# -gt 0 ]; do
    case "$1" in
    --po) po="$2"; shift 2 ;;
    --aplicar) aplicar="$2"; shift 2 ;;
    --actualizar) actualizar=true; shift ;;
    *) echo "usage: $0 [--po FILE] [--aplicar FILE] [--actualizar]" >&2; exit 2 ;;
    esac
done

temporal="$(mktemp -d)"
trap 'rm -rf "$temporal"' EXIT

# Brings a .ts up to date with the code; lupdate's report goes to $temporal/informe.
escanear() {
    local destino="$1"
    shift
    (cd "$raiz" && "$lupdate" "${opciones[@]}" "$@" -recursive app core -ts "$destino") \
        >"$temporal/informe" 2>&1 || { cat "$temporal/informe" >&2; exit 2; }
}

if [ -n "$aplicar" ]; then
    [ -f "$aplicar" ] || { echo "traducciones.sh: $aplicar does not exist" >&2; exit 2; }
    # A filled entry is finished; one left empty stays without English.
    grep -v '^#, fuzzy' "$aplicar" >"$temporal/relleno.po"
    "$lconvert" -i "$ts" -i "$temporal/relleno.po" -o "$temporal/unido.ts"
    cp "$temporal/unido.ts" "$ts"
    actualizar=true
fi
# The Spanish file: only counted texts.
escanear_es() {
    (cd "$raiz" && "$lupdate" -source-language es -target-language es -locations none -pluralonly \
        -no-obsolete -recursive app core -ts "$1") >"$temporal/informe_es" 2>&1 \
        || { cat "$temporal/informe_es" >&2; exit 2; }
}

if $actualizar; then
    escanear "$ts" -no-obsolete
    escanear_es "$ts_es"
fi

cp "$ts" "$temporal/en.ts"
escanear "$temporal/en.ts"
informe="$(cat "$temporal/informe")"

encontrados="$(sed -n 's/.*Found \([0-9]*\) source text.*/\1/p' <<<"$informe")"
nuevos="$(sed -n 's/.*(\([0-9]*\) new and .*/\1/p' <<<"$informe")"
obsoletos="$(sed -n 's/.*Kept \([0-9]*\) obsolete.*/\1/p' <<<"$informe")"
sin_contexto="$(grep 'cannot be called without context' <<<"$informe" || true)"

"$lconvert" -no-obsolete -no-finished -i "$temporal/en.ts" -o "$temporal/pendientes.po"
# One "msgid" line per entry, the first one being the .po header.
pendientes=$(($(grep -c '^msgid' "$temporal/pendientes.po") - 1))

echo "Texts in the code:                        ${encontrados:-0}"
echo "Without English (unfinished):             $pendientes"
echo "Missing from tavorline_en.ts (new):       ${nuevos:-0}"
echo "Obsolete in tavorline_en.ts (code gone):  ${obsoletos:-0}"

cp "$ts_es" "$temporal/es.ts"
escanear_es "$temporal/es.ts"
"$lconvert" -no-obsolete -no-finished -i "$temporal/es.ts" -o "$temporal/pendientes_es.po"
pendientes_es=$(($(grep -c '^msgid' "$temporal/pendientes_es.po") - 1))
echo "Counted texts without Spanish singular:   $pendientes_es"

fallo=0
if [ "$pendientes_es" -gt 0 ]; then
    echo
    echo "Counted texts without their Spanish forms in tavorline_es.ts (fill both numerusform"
    echo "entries, the singular first):"
    echo
    sed '1,/^$/d' "$temporal/pendientes_es.po"
    fallo=1
fi
if [ -n "$sin_contexto" ]; then
    # Such a text never reaches the file, so no count above shows it.
    echo
    echo "lupdate cannot tell the context of these texts (call the translation with one):"
    sed "s|$raiz/||" <<<"$sin_contexto"
    fallo=1
fi
if [ "$pendientes" -gt 0 ]; then
    echo
    echo "Texts without English, as .po entries (msgctxt is the context; fill msgstr, then"
    echo "run: scripts/traducciones.sh --aplicar FILE):"
    echo
    sed '1,/^$/d' "$temporal/pendientes.po"
    fallo=1
fi
if [ -n "$po" ]; then
    cp "$temporal/pendientes.po" "$po"
    echo "Written: $po"
fi
[ "${nuevos:-0}" -eq 0 ] || fallo=1

# The file must also compile as the build compiles it.
"$lrelease" "$temporal/en.ts" -qm "$temporal/en.qm" >/dev/null
"$lrelease" "$temporal/es.ts" -qm "$temporal/es.qm" >/dev/null

exit $fallo

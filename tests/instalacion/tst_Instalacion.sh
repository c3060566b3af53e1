#!/bin/sh
# Installs the build into a temporary prefix, as `cmake --install` does for a user, and checks
# what the desktop reads there: the program and the libraries it finds through its run path, the
# desktop entry (desktop-file-validate), the MIME types (xmllint, and the MIME database built from
# them where shared-mime-info is present) and the icon.
#
#   tst_Instalacion.sh <build folder>
set -eu

construccion="$1"
prefijo="$(mktemp -d)"
trap 'rm -rf "$prefijo"' EXIT INT TERM

fallo() {
    echo "FALLO: $*" >&2
    exit 1
}

cmake --install "$construccion" --prefix "$prefijo" >/dev/null

programa="$prefijo/bin/tavorline-dravelin"
entrada="$prefijo/share/applications/tavorline-dravelin.desktop"
tipos="$prefijo/share/mime/packages/tavorline-dravelin.xml"
icono="$prefijo/share/icons/hicolor/scalable/apps/tavorline-dravelin.svg"
for archivo in "$entrada" "$tipos" "$icono"; do
    [ -f "$archivo" ] || fallo "no se instaló ${archivo#"$prefijo"/}"
done
[ -x "$programa" ] || fallo "no se instaló bin/tavorline-dravelin como ejecutable"

# The libraries come from the prefix, not from the build folder.
enlaces="$(ldd "$programa")"
if echo "$enlaces" | grep -q "not found"; then
    echo "$enlaces" >&2
    fallo "al programa instalado le faltan bibliotecas"
fi
for biblioteca in libDravelinApp libDravelinCore; do
    echo "$enlaces" | grep "$biblioteca" | grep -q "$prefijo/" \
        || fallo "$biblioteca no se toma del prefijo"
done
# The modules sit beside the application's library, which loads each from there the first time it
# is needed (a web view, a video, a PDF); until then nothing of what they bring is loaded: the program
# does not link it.
aplicacion="$(echo "$enlaces" | sed -n 's/.*libDravelinApp[^ ]* => \([^ ]*\) .*/\1/p')"
comprobar_modulo() {
    local nombre="$1" que="$2" suya="$3" descripcion="$4"
    local modulo
    modulo="$(dirname "$aplicacion")/lib$nombre.so"
    [ -f "$modulo" ] || fallo "no se instaló lib$nombre junto a libDravelinApp"
    if ldd "$modulo" | grep -q "not found"; then
        ldd "$modulo" >&2
        fallo "al módulo $que instalado le faltan bibliotecas"
    fi
    if echo "$enlaces" | grep -q "$suya"; then
        fallo "el programa enlaza $descripcion, que solo el módulo $que debe cargar"
    fi
}
comprobar_modulo DravelinWeb web libQt6WebEngine "el motor web"
comprobar_modulo DravelinVideo "de video" libavcodec FFmpeg
comprobar_modulo DravelinVideo "de video" libheif libheif
comprobar_modulo DravelinPdf PDF libpoppler poppler

desktop-file-validate "$entrada" || fallo "desktop-file-validate rechaza la entrada"
linea="$(grep '^MimeType=' "$entrada")"
for tipo in x-scheme-handler/tavorline application/x-tavorline-guion application/x-final-draft \
    text/x-fountain; do
    echo "$linea" | grep -q "$tipo;" || fallo "la entrada no declara $tipo"
done

xmllint --noout "$tipos" || fallo "xmllint rechaza los tipos MIME"
xmllint --noout "$icono" || fallo "xmllint rechaza el icono"
# Each file type of the entry is declared by the installed XML, with its extension.
for par in application/x-tavorline-guion:guion application/x-final-draft:fdx \
    text/x-fountain:fountain; do
    tipo="${par%%:*}"
    extension="${par#*:}"
    patron="$(xmllint --xpath "string(//*[local-name()='mime-type'][@type='$tipo']/*[local-name()='glob']/@pattern)" "$tipos")"
    [ "$patron" = "*.$extension" ] || fallo "$tipo no tiene el patrón *.$extension"
done

if command -v update-mime-database >/dev/null; then
    update-mime-database "$prefijo/share/mime" || fallo "update-mime-database rechaza los tipos"
    grep -q 'application/x-final-draft' "$prefijo/share/mime/globs2" \
        || fallo "la base MIME construida no tiene los tipos"
fi
echo "instalación correcta en un prefijo temporal"

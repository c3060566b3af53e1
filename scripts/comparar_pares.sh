#!/usr/bin/env bash
# Sets our figures beside the Node peers' and beside each other, in one run and interleaved, so
# that a loaded machine weighs on both sides alike: read the ratios, not the times. Prints the
# machine's load with each part.
#
#  1. Reading a ".fountain" as an import does (records included) against fountain-js's parse of
#     the same file: the yardstick (120 pages) and the tests' long script (230 scenes).
#  2. The whole errand of a script PDF, in a process each: start, open the yardstick's
#     ".fountain", export its PDF, end (bench/proceso_PdfGuion) against afterwriting's command
#     line on the same file: time and peak memory. The same program opening the yardstick as a
#     ".guion" gives the opening to set the import beside, and `--repetir` the first PDF of a
#     session beside a repeated one.
#  3. The memory walk over the long script at a real X11 window (Xvfb), when xvfb-run is there.
#
# scripts/comparar_pares.sh [ROUNDS [PARTS]]   (3 rounds and parts "1 2 3" by default)
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bancos="$raiz/build/dev/bench"
nodo="$raiz/bench/nodo"
guion120="$raiz/bench/datos/guion120.fountain"
guion230="$raiz/tests/datos/paginas/guion230.fountain"
rondas="${1:-3}"
partes="${2:-1 2 3}"
parte() { [[ " $partes " == *" $1 "* ]]; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

carga() { echo "carga: $(cut -d' ' -f1-3 /proc/loadavg)"; }
mediana() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
cociente() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0) ? a / b : 0}'; }

[ -d "$nodo/node_modules" ] || (cd "$nodo" && npm ci --no-audit --no-fund --loglevel=error)
awc="$nodo/node_modules/afterwriting/awc.js"

if parte 1; then
echo "== 1. Lectura de importación frente a fountain-js ($rondas rondas alternadas)"
carga
for nombre in guion120 guion230; do
    archivo="${!nombre}"
    filtro="importar${nombre^}"
    : > "$tmp/nuestro"; : > "$tmp/par"; : > "$tmp/nuestro1"; : > "$tmp/par1"
    for _ in $(seq "$rondas"); do
        node "$nodo/fountain.js" "$archivo" 1 > "$tmp/json"
        jq -r .ms < "$tmp/json" >> "$tmp/par"; jq -r .primera < "$tmp/json" >> "$tmp/par1"
        "$bancos/bench_LectorFountain" --benchmark_filter="^$filtro\$" --benchmark_min_time=1 \
            --benchmark_format=json 2>/dev/null > "$tmp/json"
        jq -r '.benchmarks[0] | .real_time' < "$tmp/json" >> "$tmp/nuestro"
        jq -r '.benchmarks[0] | .primera_ms' < "$tmp/json" >> "$tmp/nuestro1"
    done
    nuestro="$(mediana < "$tmp/nuestro")"; par="$(mediana < "$tmp/par")"
    printf '%-9s importación %8.2f ms   fountain-js %8.2f ms   %sx más rápida\n' \
        "$nombre" "$nuestro" "$par" "$(cociente "$par" "$nuestro")"
    nuestro="$(mediana < "$tmp/nuestro1")"; par="$(mediana < "$tmp/par1")"
    printf '%-9s la primera del proceso: %8.2f ms   fountain-js %8.2f ms   %sx más rápida\n' \
        "$nombre" "$nuestro" "$par" "$(cociente "$par" "$nuestro")"
done
carga
fi

if parte 2; then
echo "== 2. Abrir y exportar el PDF, un proceso cada vez, frente a afterwriting ($rondas rondas)"
carga
QT_QPA_PLATFORM=offscreen "$bancos/proceso_PdfGuion" --escribir "$tmp/guion120.guion" 2>/dev/null
: > "$tmp/abrir_guion"; : > "$tmp/abrir_fountain"; : > "$tmp/primero"; : > "$tmp/repetido"
: > "$tmp/nuestro_s"; : > "$tmp/nuestro_kB"; : > "$tmp/par_s"; : > "$tmp/par_kB"
for _ in $(seq "$rondas"); do
    # Opening: from the window shown to the editor ready, the ".guion" and the ".fountain".
    for formato in guion fountain; do
        [ "$formato" = guion ] && archivo="$tmp/guion120.guion" || archivo="$guion120"
        QT_QPA_PLATFORM=offscreen "$bancos/proceso_PdfGuion" "$archivo" "$tmp/a.pdf" --repetir \
            > "$tmp/salida" 2>/dev/null
        awk '/^ventana/ {v=$2} /^editor listo/ {print $3 - v}' "$tmp/salida" \
            >> "$tmp/abrir_$formato"
        if [ "$formato" = fountain ]; then
            awk '/^PDF escrito/ {print $7}' "$tmp/salida" >> "$tmp/primero"
            awk '/^PDF repetido/ {print $3}' "$tmp/salida" >> "$tmp/repetido"
        fi
    done
    # The errand alone (no repeated PDF), beside afterwriting's.
    QT_QPA_PLATFORM=offscreen /usr/bin/time -f '%e %M' -o "$tmp/tiempo" \
        "$bancos/proceso_PdfGuion" "$guion120" "$tmp/nuestro.pdf" > /dev/null 2>&1
    read -r s kB < "$tmp/tiempo"; echo "$s" >> "$tmp/nuestro_s"; echo "$kB" >> "$tmp/nuestro_kB"
    /usr/bin/time -f '%e %M' -o "$tmp/tiempo" \
        node "$awc" --source "$guion120" --pdf "$tmp/par.pdf" --overwrite > /dev/null 2>&1
    read -r s kB < "$tmp/tiempo"; echo "$s" >> "$tmp/par_s"; echo "$kB" >> "$tmp/par_kB"
done
abrir_guion="$(mediana < "$tmp/abrir_guion")"; abrir_fountain="$(mediana < "$tmp/abrir_fountain")"
printf 'abrir .guion %6.0f ms   abrir .fountain %6.0f ms   %sx\n' \
    "$abrir_guion" "$abrir_fountain" "$(cociente "$abrir_fountain" "$abrir_guion")"
primero="$(mediana < "$tmp/primero")"; repetido="$(mediana < "$tmp/repetido")"
printf 'primer PDF %6.0f ms   PDF repetido %6.0f ms   %sx\n' \
    "$primero" "$repetido" "$(cociente "$primero" "$repetido")"
nuestro_s="$(mediana < "$tmp/nuestro_s")"; par_s="$(mediana < "$tmp/par_s")"
nuestro_kB="$(mediana < "$tmp/nuestro_kB")"; par_kB="$(mediana < "$tmp/par_kB")"
printf 'proceso entero %5.2f s, pico %5.1f MB   afterwriting %5.2f s, pico %5.1f MB   %sx más rápido\n' \
    "$nuestro_s" "$(cociente "$nuestro_kB" 1024)" "$par_s" "$(cociente "$par_kB" 1024)" \
    "$(cociente "$par_s" "$nuestro_s")"
printf 'hojas: nuestras %s, afterwriting %s\n' \
    "$(pdfinfo "$tmp/nuestro.pdf" 2>/dev/null | awk '/^Pages/ {print $2}')" \
    "$(pdfinfo "$tmp/par.pdf" 2>/dev/null | awk '/^Pages/ {print $2}')"
carga
fi

if parte 3 && command -v xvfb-run > /dev/null; then
    echo "== 3. Memoria del guion largo en una ventana X11 real (Xvfb)"
    carga
    QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1920x1080x24' \
        "$raiz/scripts/medir_memoria.sh" 2>&1 | grep -E 'editor abierto|ventanas cerradas|Maximum'
fi

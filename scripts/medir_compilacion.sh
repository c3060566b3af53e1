#!/usr/bin/env bash
# Measures a fresh build: configures the dev preset in a new folder, builds everything with an
# empty ccache of its own, and prints the CPU time (user + system), the wall time, the time by
# kind of step and the ten slowest steps from .ninja_log.
#
#   scripts/medir_compilacion.sh [carpeta]          build and measure (default /tmp/medida-compilacion)
#   scripts/medir_compilacion.sh --solo-log carpeta  only read an existing build's .ninja_log
#
# On a smaller machine: taskset -c 0,1 scripts/medir_compilacion.sh
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

resumir() {
    python3 - "$1/.ninja_log" <<'PY'
import collections, sys
# One step may write several outputs (a line each, same command hash): it counts once, under its
# first output; the last run of each step counts.
por_salida = {}
for linea in open(sys.argv[1]):
    if linea.startswith('#'):
        continue
    inicio, fin, _, salida, orden = linea.rstrip('\n').split('\t')
    por_salida[salida] = (int(inicio), int(fin), orden)
pasos = {}
vistos = set()
for salida, (inicio, fin, orden) in por_salida.items():
    if (inicio, fin, orden) in vistos:
        continue
    vistos.add((inicio, fin, orden))
    pasos[salida] = (inicio, fin)
def clase(salida):
    if salida.endswith('mocs_compilation.cpp.o'):
        return 'objetos de moc'
    if 'autogen' in salida or salida.endswith('.moc'):
        return 'moc/autogen'
    if salida.endswith('.gch'):
        return 'cabeceras precompiladas'
    if salida.endswith('.o'):
        if salida.startswith('tests/'): return 'objetos de pruebas'
        if salida.startswith('app/'): return 'objetos de app'
        if salida.startswith('core/'): return 'objetos de core'
        if salida.startswith('bench/'): return 'objetos de bancos'
        return 'otros objetos'
    if salida.endswith('.so') or '.' not in salida.rsplit('/', 1)[-1] or salida.endswith('.a'):
        return 'enlaces'
    return 'otros'
total = collections.Counter()
for salida, (a, b) in pasos.items():
    total[clase(salida)] += b - a
suma = sum(total.values())
fin = max(b for a, b in pasos.values()) if pasos else 0
print(f"pasos: {len(pasos)}   suma de tiempos de paso: {suma/1000:.0f} s   de principio a fin: {fin/1000:.0f} s")
for nombre, ms in total.most_common():
    print(f"  {nombre:26} {ms/1000:8.0f} s  {100*ms/suma:5.1f} %")
print("los diez pasos más lentos:")
for salida, (a, b) in sorted(pasos.items(), key=lambda p: p[1][0] - p[1][1])[:10]:
    print(f"  {(b-a)/1000:7.1f} s  {salida}")
PY
}

if [ "${1:-}" = "--solo-log" ]; then
    resumir "$2"
    exit 0
fi

carpeta="${1:-/tmp/medida-compilacion}"
rm -rf "$carpeta" "$carpeta.ccache"
mkdir -p "$carpeta.ccache"
export CCACHE_DIR="$carpeta.ccache"
cmake -S "$raiz" -B "$carpeta" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$carpeta.configurar.log"
/usr/bin/time -f '%e %U %S' -o "$carpeta.tiempo" cmake --build "$carpeta" > "$carpeta.compilar.log"
read -r pared usuario sistema < "$carpeta.tiempo"
python3 -c "
p, u, s = $pared, $usuario, $sistema
print(f'pared: {p/60:.1f} min   CPU: {(u+s)/60:.1f} min (usuario {u/60:.1f}, sistema {s/60:.1f})')"
resumir "$carpeta"

#!/usr/bin/env bash
# Builds the collaboration core (colaboracion.js) of an earlier revision from git, the way
# colaboracion/CMakeLists.txt builds today's, so the core benchmark can run both side by side:
#   scripts/nucleo_anterior.sh 0f36e02d /tmp/anterior.js
#   DRAVELIN_NUCLEO_ANTERIOR=/tmp/anterior.js build/dev/bench/bench_NucleoColaboracion
# The earlier sources are bundled with today's node_modules (colaboracion/node_modules, from
# `npm ci`): the bundle only differs from that revision's own where its lock file named other
# versions of the packages, and the script says so. esbuild names the modules by their real path,
# so the bundle's module comments and keys carry the symlink's target; the code is the same.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "Uso: $0 <revisión> <salida.js>" >&2
    exit 2
fi
revision="$1"
salida="$2"
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$raiz"

if ! git rev-parse --git-dir >/dev/null 2>&1; then
    echo "$raiz no es una copia de git: no hay revisiones de las que sacar el núcleo." >&2
    exit 1
fi
if ! commit="$(git rev-parse --verify --quiet "${revision}^{commit}")"; then
    if [ "$(git rev-parse --is-shallow-repository)" = "true" ]; then
        echo "La revisión «$revision» no está en esta copia, que es superficial (clonada con" \
             "--depth): trae la historia con \`git fetch --unshallow\` y vuelve a probar." >&2
    else
        echo "La revisión «$revision» no existe en esta copia (¿falta un \`git fetch\`?)." >&2
    fi
    exit 1
fi
if ! git cat-file -e "$commit:colaboracion/src/nucleo.js" 2>/dev/null; then
    echo "La revisión «$revision» ($commit) no tiene colaboracion/src/nucleo.js: es anterior al" \
         "núcleo de colaboración." >&2
    exit 1
fi
esbuild="$raiz/colaboracion/node_modules/.bin/esbuild"
if [ ! -x "$esbuild" ]; then
    echo "No se encontró esbuild en colaboracion/node_modules: ejecuta \`npm ci\` en" \
         "colaboracion/ (scripts/preparar.sh lo hace)." >&2
    exit 1
fi

temporal="$(mktemp -d)"
trap 'rm -rf "$temporal"' EXIT
git archive "$commit" colaboracion/src colaboracion/package.json colaboracion/package-lock.json \
    | tar -x -C "$temporal"
ln -s "$raiz/colaboracion/node_modules" "$temporal/colaboracion/node_modules"
if ! cmp -s "$temporal/colaboracion/package-lock.json" "$raiz/colaboracion/package-lock.json"; then
    echo "Aviso: el package-lock.json de «$revision» no es el de hoy; se empaqueta con los" \
         "módulos de hoy." >&2
fi

# The same call as colaboracion/CMakeLists.txt.
mkdir -p "$(dirname "$salida")"
salida="$(cd "$(dirname "$salida")" && pwd)/$(basename "$salida")"
(cd "$temporal/colaboracion" \
    && "$esbuild" src/nucleo.js --bundle --format=iife --platform=browser --target=es2020 \
        --global-name=Nucleo --log-level=warning "--outfile=$salida")
echo "$salida: núcleo de $(git log -1 --format='%h %cs' "$commit")"

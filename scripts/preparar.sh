#!/usr/bin/env bash
# Prepares a fresh Debian machine and builds the project. Safe to run again: it installs only what
# is missing, runs `npm ci` only when a lock file changed, and lets Ninja and ccache skip the rest.
set -euo pipefail

raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$raiz"

como_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# 1. Debian packages.
mapfile -t paquetes < <(grep -v -E '^\s*(#|$)' scripts/paquetes.txt)
faltan=()
for paquete in "${paquetes[@]}"; do
    dpkg-query -W -f='${Status}' "$paquete" 2>/dev/null | grep -q 'install ok installed' \
        || faltan+=("$paquete")
done
# Node.js may come from another repository with npm built in; Debian's npm is only for a machine
# that has neither.
command -v node >/dev/null 2>&1 || faltan+=(nodejs)
command -v npm >/dev/null 2>&1 || faltan+=(npm)
if [ ${#faltan[@]} -gt 0 ]; then
    echo "Instalando paquetes: ${faltan[*]}"
    como_root apt-get update -q
    como_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${faltan[@]}"
fi

# 2. npm packages, from each lock file.
while IFS= read -r candado; do
    carpeta="$(dirname "$candado")"
    sello="$carpeta/node_modules/.sello-candado"
    suma="$(sha256sum "$candado" | cut -d' ' -f1)"
    if [ ! -f "$sello" ] || [ "$(cat "$sello")" != "$suma" ]; then
        echo "npm ci en $carpeta"
        (cd "$carpeta" && npm ci --no-audit --no-fund --loglevel=error)
        mkdir -p "$carpeta/node_modules"
        echo "$suma" > "$sello"
    fi
done < <(find . -name package-lock.json -not -path '*/node_modules/*' -not -path './build/*')

# 3. Configure and build.
if [ ! -f build/dev/build.ninja ]; then
    cmake --preset dev
fi
cmake --build --preset dev

#!/usr/bin/env bash
# Runs every benchmark program once and prints its figures.
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$raiz/build/dev/bench"
for banco in ./bench_*; do
    [ -x "$banco" ] || continue
    echo "== $banco"
    "$banco" --benchmark_min_time=0.2
done
# The comparisons with the Node peers and between the formats, each in one interleaved run.
"$raiz/scripts/comparar_pares.sh"

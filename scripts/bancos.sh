#!/usr/bin/env bash
# Runs every benchmark program once and prints its figures.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../build/dev/bench"
for banco in ./bench_*; do
    [ -x "$banco" ] || continue
    echo "== $banco"
    "$banco" --benchmark_min_time=0.2
done

#!/usr/bin/env bash
# Runs the memory walk over the long script (bench/memoria_GuionLargo.cpp) under `/usr/bin/time -v`
# and prints its steps and the peak resident memory the kernel saw. Each step also says how much
# of what is resident is anonymous memory (the rest is pages of libraries and files); with
# MEMORIA_SMAPS=FOLDER each step's /proc/self/smaps is copied there, to find the owners.
set -euo pipefail
programa="$(dirname "${BASH_SOURCE[0]}")/../build/dev/bench/memoria_GuionLargo"
/usr/bin/time -v "$programa" "$@" 2> >(grep -E "Maximum resident|Elapsed|Exit status" >&2)

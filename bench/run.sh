#!/bin/sh
# Runs the benchmark suite (bench/run.R; see there for its settings) against
# the package built into .Rlib/.
set -e
cd "$(dirname "$0")/.."
LIB="${TOLVANE_LIB:-$PWD/.Rlib}"
sh tools/install.sh "$LIB"
R_LIBS="$LIB${R_LIBS:+:$R_LIBS}" Rscript bench/run.R

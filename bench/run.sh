#!/bin/sh
# Runs the benchmark suite (bench/run.R; see there for its settings) against
# the package built into .Rlib/, with the peer of the sparse svds_gen case
# installed first when that case runs and it can be (bench/irlba_peer.sh).
set -e
cd "$(dirname "$0")/.."
LIB="${TOLVANE_LIB:-$PWD/.Rlib}"
sh tools/install.sh "$LIB"
case ",${TOLVANE_BENCH_CASES:-sparse_svd}," in
    *,sparse_svd,*) sh bench/irlba_peer.sh ;;
esac
R_LIBS="$LIB${R_LIBS:+:$R_LIBS}" Rscript bench/run.R

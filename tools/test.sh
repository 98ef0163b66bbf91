#!/bin/sh
# Installs the package into a private library and runs the test suite.
# The last line printed is "N passed, N failed"; the exit status is non-zero
# when any test failed or the package did not build.
set -e
cd "$(dirname "$0")/.."
LIB="${TOLVANE_LIB:-$PWD/.Rlib}"
mkdir -p "$LIB"
export MAKEFLAGS="${MAKEFLAGS:--j$(nproc)}"
if ! R CMD INSTALL --preclean --no-multiarch -l "$LIB" . > "$LIB/install.log" 2>&1; then
    cat "$LIB/install.log"
    echo "0 passed, 1 failed"
    exit 1
fi
R_LIBS="$LIB${R_LIBS:+:$R_LIBS}" Rscript tools/run_tests.R "$@"

#!/bin/sh
# Installs the package into a private library and runs the test suite.
# The last line printed is "N passed, N failed"; the exit status is non-zero
# when any test failed or the package did not build.
set -e
cd "$(dirname "$0")/.."
LIB="${TOLVANE_LIB:-$PWD/.Rlib}"
if ! sh tools/install.sh "$LIB"; then
    echo "0 passed, 1 failed"
    exit 1
fi
[ "$1" = "--install-only" ] && exit 0
R_LIBS="$LIB${R_LIBS:+:$R_LIBS}" Rscript tools/run_tests.R "$@"

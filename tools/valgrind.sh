#!/bin/sh
# Runs the test suite under valgrind memcheck and reports the errors and the
# memory definitely lost whose stacks pass through the library. Child R
# processes started by tests run without valgrind.
set -e
cd "$(dirname "$0")/.."
LIB="${TOLVANE_LIB:-$PWD/.Rlib}"
sh tools/test.sh --install-only
LOG="$LIB/valgrind.log"
R_LIBS="$LIB" R -d "valgrind --leak-check=full --num-callers=30 --log-file=$LOG" --vanilla -q \
    -e 'source("tools/run_tests.R")' "--args" "$@" || true
Rscript tools/valgrind_report.R "$LOG"

#!/bin/sh
# Runs the test suite under valgrind memcheck and reports the errors and the
# memory definitely lost whose stacks pass through the library. Child R
# processes that tests start with run_child run without valgrind; those of
# the robustness tests (the bad-input sweep among them) run under it too,
# each with its own log.
set -e
cd "$(dirname "$0")/.."
LIB="${TOLVANE_LIB:-$PWD/.Rlib}"
sh tools/test.sh --install-only
LOG="$LIB/valgrind.log"
CHILD_LOGS="$LIB/valgrind-children"
rm -rf "$CHILD_LOGS"
mkdir -p "$CHILD_LOGS"
TOLVANE_CHILD_VALGRIND="$CHILD_LOGS" R_LIBS="$LIB" \
    R -d "valgrind --leak-check=full --num-callers=30 --log-file=$LOG" --vanilla -q \
    -e 'source("tools/run_tests.R")' "--args" "$@" || true
Rscript tools/valgrind_report.R "$LOG" "$CHILD_LOGS"/*.log

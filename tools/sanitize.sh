#!/bin/sh
# Builds the package with AddressSanitizer and UndefinedBehaviorSanitizer into
# .Rlib-sanitize/ and runs the test suite under them. R itself is not built
# with the sanitizers, so their runtime is preloaded; leak detection is off
# because R does not free its own memory at exit (valgrind covers leaks).
set -e
cd "$(dirname "$0")/.."
LIB="$PWD/.Rlib-sanitize"
mkdir -p "$LIB"
MAKEVARS="$LIB/Makevars"
cat > "$MAKEVARS" <<'MK'
CXXFLAGS = -g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined
LDFLAGS += -fsanitize=address,undefined
MK
R_MAKEVARS_USER="$MAKEVARS" TOLVANE_INSTALL_FLAGS=--no-test-load sh tools/install.sh "$LIB"
ASAN_LIB=$(gcc -print-file-name=libasan.so)
UBSAN_LIB=$(gcc -print-file-name=libubsan.so)
LD_PRELOAD="$ASAN_LIB $UBSAN_LIB" \
ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:abort_on_error=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
R_LIBS="$LIB" Rscript tools/run_tests.R "$@"

#!/bin/sh
# Builds the source tarball in .check/ and runs R CMD check --no-manual on it;
# extra arguments go to R CMD check (--no-tests, say). Prints the check's
# "Status:" line last and exits non-zero on any ERROR or WARNING.
#
# The check compiles with parallel make and contacts no package repository:
# the dependency check looks the repositories up only to report cycles,
# which a package with no dependants cannot have, and offline that lookup
# only fails after its timeouts.
set -e
cd "$(dirname "$0")/.."
rm -rf .check
mkdir .check
cd .check
echo 'options(repos = character())' > offline.Rprofile
if ! R CMD build --no-manual .. > build.log 2>&1; then
    cat build.log
    echo "Status: R CMD build failed"
    exit 1
fi
export MAKEFLAGS="${MAKEFLAGS:--j$(nproc)}"
R_PROFILE_USER="$PWD/offline.Rprofile" _R_CHECK_FORCE_SUGGESTS_=false \
    R CMD check --no-manual "$@" Tolvane_*.tar.gz || true
status=$(grep '^Status:' Tolvane.Rcheck/00check.log 2>/dev/null || echo "Status: no result")
echo "$status"
case "$status" in
    *ERROR* | *WARNING* | "Status: no result") exit 1 ;;
esac

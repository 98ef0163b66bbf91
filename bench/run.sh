#!/bin/sh
# Runs the whole benchmark suite against the package built into .Rlib/
# (installing r-cran-irlba for the SVD peer when it is missing).
set -e
cd "$(dirname "$0")/.."
if ! dpkg-query -W -f='${Status}' r-cran-irlba 2>/dev/null | grep -q "install ok installed"; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get install -y -qq --no-install-recommends r-cran-irlba
fi
LIB="${TOLVANE_LIB:-$PWD/.Rlib}"
sh tools/install.sh "$LIB"
R_LIBS="$LIB${R_LIBS:+:$R_LIBS}" Rscript bench/run.R

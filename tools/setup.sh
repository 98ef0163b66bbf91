#!/bin/sh
# Installs what is missing (Debian packages), builds the package into the
# private library .Rlib/ and runs a short demonstration.
set -e
cd "$(dirname "$0")/.."

# None of these changes the BLAS that R uses: that stays the caller's choice.
PACKAGES="r-base-dev r-cran-rcpp r-cran-rcppeigen r-cran-matrix r-cran-testthat libarpack2-dev"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
        missing="$missing $p"
done
if [ -n "$missing" ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    echo "installing:$missing"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi

LIB="${TOLVANE_LIB:-$PWD/.Rlib}"
echo "building Tolvane into $LIB"
sh tools/install.sh "$LIB"
[ "$1" = "--no-demo" ] && exit 0
R_LIBS="$LIB${R_LIBS:+:$R_LIBS}" Rscript tools/demo.R

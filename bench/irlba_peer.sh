#!/bin/sh
# Makes irlba, the peer of the sparse svds_gen case, available when it can and
# says which way it went. irlba is no dependency of the package, so
# tools/setup.sh leaves it out: when it is missing, Debian's r-cran-irlba is
# installed where apt-get can do so, and otherwise the case runs without its
# peer. Never fails.
if Rscript -e 'quit(status = !requireNamespace("irlba", quietly = TRUE))' 2> /dev/null; then
    echo "irlba: installed, the peer of the sparse svds_gen case"
    exit 0
fi
echo "irlba: missing; installing Debian's r-cran-irlba for the sparse svds_gen case"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if command -v apt-get > /dev/null && { [ -z "$SUDO" ] || command -v sudo > /dev/null; } &&
    $SUDO apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
        r-cran-irlba; then
    echo "irlba: installed r-cran-irlba"
else
    echo "irlba: could not be installed; the sparse svds_gen case runs without its peer"
fi

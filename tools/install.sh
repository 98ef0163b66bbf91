#!/bin/sh
# Builds and installs the package into the library given as $1 (created when
# missing) from a scratch copy of its source files alone (tools/source_files.sh),
# so that builds for different libraries never share object files and nothing
# that an earlier build left in the tree is taken for up to date. Extra
# environment (R_MAKEVARS_USER, say) passes through to R CMD INSTALL. Prints
# the build log on failure.
set -e
cd "$(dirname "$0")/.."
LIB="$1"
mkdir -p "$LIB"
BUILD=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-build.XXXXXX")
trap 'rm -rf "$BUILD"' EXIT
mkdir "$BUILD/Tolvane"
sh tools/source_files.sh > "$BUILD/files"
tar -cf - -T "$BUILD/files" | tar -xf - -C "$BUILD/Tolvane"
export MAKEFLAGS="${MAKEFLAGS:--j$(nproc)}"
if ! R CMD INSTALL --no-multiarch ${TOLVANE_INSTALL_FLAGS} -l "$LIB" "$BUILD/Tolvane" > "$LIB/install.log" 2>&1; then
    cat "$LIB/install.log"
    exit 1
fi

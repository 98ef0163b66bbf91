#!/bin/sh
# Prints the files that a build of the package starts from, one per line,
# relative to the repository root: what git tracks under the package's own
# paths, and the untracked files there that git does not ignore (a new
# source not yet added), that exist in the working tree. Without git, or
# outside a git work tree of its own, every file under those paths. Object
# files and shared libraries are never listed: left by an in-place build, they
# would look up to date in a copy and stand in for the sources they came from.
set -e
cd "$(dirname "$0")/.."
PARTS="DESCRIPTION NAMESPACE configure cleanup src tests"
if command -v git > /dev/null 2>&1 &&
    [ "$(git rev-parse --show-toplevel 2> /dev/null)" = "$(pwd -P)" ]; then
    git -c core.quotePath=false ls-files --cached --others --exclude-standard -- $PARTS
else
    find $PARTS -type f
fi | grep -v -E '\.(o|so|dll|dylib)$' | sort -u | while IFS= read -r file; do
    if [ -f "$file" ]; then echo "$file"; fi
done

#!/bin/sh
# Writes the version of a made demo unit: a digest of what it was made from, the generator's
# arguments in order with each argument that names a file (an items file, the loader card, the
# splash and system archives) taken by its contents, so that the same definition always gives
# the same version and any change to an argument or to such a file gives another. The demo
# directory's installer compares it with the version an installed airframe folder was made from.
#   unit_version.sh <version file> <generator arguments>...
set -eu
out=$1
shift
for arg in "$@"; do
  if [ -f "$arg" ]; then
    printf 'file %s\n' "$(sha256sum < "$arg" | cut -d' ' -f1)"
  else
    printf 'arg %s\n' "$arg"
  fi
done | sha256sum | cut -d' ' -f1 > "$out.tmp"
mv "$out.tmp" "$out"

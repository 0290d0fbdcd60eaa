#!/usr/bin/env bash
# Fetches the pinned npm package that decodes METAR and TAF reports for the weather tests into a
# directory of the build (never the source tree): its tarball by `npm pack` (no install scripts
# run, no dependencies pulled), checked against its pinned SHA-512 before it is unpacked into
# <dir>/metar-taf-parser. Exit status 77 when npm cannot fetch it: callers skip that check.
# Usage: fetch_oracle.sh <dir>
set -euo pipefail
dir=$1
mkdir -p "$dir"
cd "$dir"
pkg=metar-taf-parser@9.1.3
tgz=metar-taf-parser-9.1.3.tgz
sum=7957f614fe0743b06291975cad7ce0abe16d45acd76c63f1d1fbbf7e8a0464328c66f4693ee0190223977c240327caeb9e55c7c7b6f2bae35e4cc0dc7b72fccb
name=metar-taf-parser
if [ -f "$name/.sha512" ] && [ "$(cat "$name/.sha512")" = "$sum" ]; then exit 0; fi
if [ ! -f "$tgz" ] || ! echo "$sum  $tgz" | sha512sum -c --quiet - 2>/dev/null; then
  rm -f "$tgz"
  if ! npm pack --silent --ignore-scripts "$pkg" >/dev/null 2>npm-pack.log; then
    echo "fetch_oracle: npm could not fetch $pkg (see $dir/npm-pack.log)" >&2
    exit 77
  fi
fi
if ! echo "$sum  $tgz" | sha512sum -c --quiet -; then
  echo "fetch_oracle: $tgz does not have its pinned SHA-512" >&2
  exit 1
fi
rm -rf "$name" "$name.tmp.$$"
mkdir "$name.tmp.$$"
tar -xzf "$tgz" -C "$name.tmp.$$" --strip-components=1 --no-same-owner
echo "$sum" >"$name.tmp.$$/.sha512"
mv "$name.tmp.$$" "$name"

#!/usr/bin/env bash
# The committed diagnostic pages of the demo data card equal a regeneration, and xmllint finds
# each page well formed.
# Usage: regen_check.sh <generator> <card content directory>
set -euo pipefail
gen=$1
content=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$gen" "$tmp"
diff -r "$tmp/html" "$content/html"
for page in "$content"/html/*.htm; do
  xmllint --noout "$page"
done

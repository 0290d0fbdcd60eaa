#!/usr/bin/env bash
# The committed expected logs of the chart drawing-layer tests equal a regeneration.
# Usage: cht_golden_regen_check.sh <generator> <golden directory>
set -euo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$1" "$tmp"
diff -r "$tmp" "$2"

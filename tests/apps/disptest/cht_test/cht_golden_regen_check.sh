#!/usr/bin/env bash
# The committed expected logs of the chart drawing-layer tests equal a regeneration.
# Usage: cht_golden_regen_check.sh <generator> <golden directory>
set -euo pipefail
# The system interpreter: the font log's extents are measured with its FreeType binding.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
/usr/bin/python3 "$1" "$tmp"
diff -r "$tmp" "$2"

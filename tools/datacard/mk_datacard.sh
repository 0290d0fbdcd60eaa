#!/usr/bin/env bash
# Makes the trainer's demo data card image: a FAT16 volume labelled DATACARD with a fixed
# serial number, made by mkfs.fat and filled by mcopy from a content directory and with the
# generated files named after it (the demo terrain databases and basemap), each into the
# volume's root.
# Usage: mk_datacard.sh <image> <content directory> [generated file...]
set -euo pipefail
out=$1
content=$2
shift 2
export MTOOLS_SKIP_CHECK=1
tmp="$out.tmp"
rm -f "$tmp"
mkfs.fat -C -F 16 -n DATACARD -i 0C0FFEE0 "$tmp" 32768 >/dev/null
mmd -i "$tmp" ::/charts
for f in "$content"/*; do
  mcopy -i "$tmp" -s -m "$f" ::/
done
for f in "$@"; do
  mcopy -i "$tmp" -m "$f" ::/
done
mv "$tmp" "$out"

#!/usr/bin/env bash
# Makes the trainer's demo data card image: a FAT16 volume labelled DATACARD with a fixed
# serial number, made by mkfs.fat and filled by mcopy from a content directory and from the
# generated files and directories named after it: a file into the volume's root (the demo
# terrain databases and basemap), a directory's folders each into the card's folder of that name
# (the demo chart databases; a folder's subfolders whole).
# Usage: mk_datacard.sh <image> <content directory> [<generated file or directory>...]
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
for gen in "$@"; do
  if [ ! -d "$gen" ]; then
    mcopy -i "$tmp" -m "$gen" ::/
    continue
  fi
  for d in "$gen"/*/; do
    name=$(basename "$d")
    mmd -i "$tmp" "::/$name" 2>/dev/null || true
    for f in "$d"*; do
      mcopy -i "$tmp" -s -m "$f" "::/$name/"
    done
  done
done
mv "$tmp" "$out"

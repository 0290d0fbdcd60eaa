#!/usr/bin/env bash
# Makes the demo unit's system archive: the boot logo "tavrik_logo_lrg.tga_crc", a 32-bit
# uncompressed TGA picture drawn by ImageMagick, in a WinZip AES-256 archive made by 7z with the
# kernel's system-files password (the "sys_files_password" setting of the kernel settings file),
# and the power-up page's loading picture "loading.bmp", a 64 x 64 24-bit BMP stored without
# encryption: the page opens the archive without a password.
# Usage: mk_demo_sys_files.sh <archive> <kernel settings file>
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: mk_demo_sys_files.sh <archive> <kernel settings file>" >&2; exit 2; }
arch=$1
settings=$2
pw=$(sed -n 's/^sys_files_password=//p' "$settings" | tr -d '\r' | head -n 1)
[ -n "$pw" ] || { echo "mk_demo_sys_files.sh: no sys_files_password in $settings" >&2; exit 1; }
out_dir=$(cd "$(dirname "$arch")" && pwd)
work=$(mktemp -d "$out_dir/sys_files.XXXXXX")
trap 'rm -rf "$work"' EXIT
logo=tavrik_logo_lrg.tga_crc
# The logo: a framed gradient band with a light bar across its middle.
convert -size 400x120 gradient:'#3070c0'-'#102040' \
  -fill '#e0e8f0' -draw 'rectangle 40,50 359,69' \
  -fill none -stroke white -strokewidth 4 -draw 'rectangle 4,4 395,115' \
  -alpha on -depth 8 -compress None "tga:$work/$logo"
# The loading picture: a grey square with a white ring.
convert -size 64x64 xc:'#202020' -fill none -stroke white -strokewidth 6 -draw 'circle 32,32 32,12' \
  -type TrueColor -compress None "BMP3:$work/loading.bmp"
(cd "$work" && 7z a -tzip -mem=AES256 -p"$pw" -bso0 -bsp0 sys_files.tkz "$logo")
(cd "$work" && 7z a -tzip -mx0 -bso0 -bsp0 sys_files.tkz loading.bmp)
mv -f "$work/sys_files.tkz" "$arch"

#!/usr/bin/env bash
# Makes the demo unit's splash archive: a 512 x 640 32-bit uncompressed TGA picture drawn by
# ImageMagick, stored as <member> in a WinZip AES-256 archive made by 7z with the kernel's splash
# password (the "splash_password" setting of the kernel settings file). The picture is kept
# beside the archive as <member> for the checks of the running trainer.
# Usage: mk_demo_splash.sh <archive> <member> <kernel settings file>
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: mk_demo_splash.sh <archive> <member> <kernel settings file>" >&2; exit 2; }
arch=$1
member=$2
settings=$3
case "$member" in */*|*\\*|"") echo "mk_demo_splash.sh: bad member name '$member'" >&2; exit 2 ;; esac
pw=$(sed -n 's/^splash_password=//p' "$settings" | tr -d '\r' | head -n 1)
[ -n "$pw" ] || { echo "mk_demo_splash.sh: no splash_password in $settings" >&2; exit 1; }
out_dir=$(cd "$(dirname "$arch")" && pwd)
work=$(mktemp -d "$out_dir/splash.XXXXXX")
trap 'rm -rf "$work"' EXIT
# A banner: a vertical gradient with a framed band across it, so that a picture shown upside
# down or out of place does not match.
convert -size 512x640 gradient:'#0b2a6f'-'#6fb7e8' \
  -fill '#f2c230' -draw 'rectangle 0,250 511,330' \
  -fill none -stroke white -strokewidth 6 -draw 'rectangle 20,20 491,619' \
  -alpha on -depth 8 -compress None "$work/$member"
(cd "$work" && 7z a -tzip -mem=AES256 -p"$pw" -bso0 -bsp0 splsh_scrn.zip "$member")
mv -f "$work/splsh_scrn.zip" "$arch"
mv -f "$work/$member" "$out_dir/$member"

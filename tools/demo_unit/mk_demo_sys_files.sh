#!/usr/bin/env bash
# Makes the demo unit's system archive: the boot logo "tavrik_logo_lrg.tga_crc" and placeholder
# pictures of the textures the synoptic pages draw (6 the triangle, 37 the aircraft seen from
# above, 38 the engine; the engine pages' lamps 50 the bezel and 51 the bulb; the engine pages'
# dial backgrounds 47 with a grid and 48 without; 46 the face of the twin-engine speed
# synchronisation indicator; the jet flap indicator's wing, 44 with the flaps at zero and 45 with
# them out; 35 the system's emblem, which the test pages load; the flight display's 3D situation
# and attitude indicators, 11 to 26), 32-bit uncompressed TGA pictures drawn by
# ImageMagick, in a WinZip
# AES-256 archive made by 7z with the kernel's system-files password (the "sys_files_password"
# setting of the kernel settings file), and the power-up page's loading picture "loading.bmp", a
# 64 x 64 24-bit BMP stored without encryption: the page opens the archive without a password.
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
# Texture 6: a white triangle pointing up, stored upside down as the 3D fields' pictures below
# are (their quads put v 1 at the symbol's top, and so do the textured symbols), so that its tip
# lies at v 1: the attitude indicator's roll pointers point at the arc.
convert -size 32x32 xc:none -fill white -draw 'polygon 16,2 30,29 2,29' -flip \
  -alpha on -depth 8 -compress None "tga:$work/triangle.tga_crc"
# Texture 37: the aircraft from above, nose up: fuselage, wings and tailplane in light grey.
convert -size 256x256 xc:none -fill '#c8ccd0' -stroke '#808890' -strokewidth 2 \
  -draw 'roundrectangle 114,8 142,244 14,14' \
  -draw 'polygon 128,96 250,140 250,156 128,136 6,156 6,140' \
  -draw 'polygon 128,214 184,236 184,246 128,238 72,246 72,236' \
  -alpha on -depth 8 -compress None "tga:$work/ac_type_31.tga_crc"
# Texture 38: an engine nacelle, intake at the top.
convert -size 32x128 xc:none -fill '#a0a8b0' -stroke '#606870' -strokewidth 2 \
  -draw 'roundrectangle 3,3 28,124 10,10' -fill '#303840' -draw 'ellipse 16,12 9,5 0,360' \
  -alpha on -depth 8 -compress None "tga:$work/engine.tga_crc"
# Textures 50 and 51: a lamp's bezel (a white ring) and its bulb (a white disc with a bright
# centre), both tinted by the page that draws them.
convert -size 32x32 xc:none -fill none -stroke white -strokewidth 3 -draw 'roundrectangle 2,2 29,29 6,6' \
  -alpha on -depth 8 -compress None "tga:$work/lamp_bezel.tga_crc"
convert -size 32x32 radial-gradient:white-'#a0a0a0' \( +clone -alpha transparent -fill white \
  -draw 'roundrectangle 5,5 26,26 4,4' \) -compose CopyOpacity -composite \
  -alpha on -depth 8 -compress None "tga:$work/lamp_bulb.tga_crc"
# Textures 47 and 48: a dial's background, a dark panel with rounded corners and a grey edge,
# with a faint grid (47) or without (48).
convert -size 128x128 xc:none -fill '#14181c' -stroke '#3a4048' -strokewidth 2 \
  -draw 'roundrectangle 1,1 126,126 10,10' \
  -alpha on -depth 8 -compress None "tga:$work/gauge_arc_bg_no_grid.tga_crc"
grid=()
for i in 16 32 48 64 80 96 112; do grid+=(-draw "line $i,4 $i,123" -draw "line 4,$i 123,$i"); done
convert "tga:$work/gauge_arc_bg_no_grid.tga_crc" -fill none -stroke '#20262c' -strokewidth 1 "${grid[@]}" \
  -alpha on -depth 8 -compress None "tga:$work/gauge_arc_bg.tga_crc"
# Texture 46: the dial's cover, drawn over a dial's whole box after its needle and used as the
# synchronisation indicator's face: a dark hub with a grey edge at the centre, clear elsewhere, so
# that neither the needle nor the neighbouring dials that a box of a partial dial overlaps are
# covered.
convert -size 64x64 xc:none -fill '#303840' -stroke '#a0a8b0' -strokewidth 1 -draw 'circle 32,32 32,27' \
  -alpha on -depth 8 -compress None "tga:$work/gauge_dial.tga_crc"
# Textures 44 and 45: the wing seen from the side, leading edge left, in light grey; whole with
# the flaps at zero (44), or with its flap drawn apart and lowered behind it (45).
convert -size 128x16 xc:none -fill '#c8ccd0' -stroke '#808890' -strokewidth 1 \
  -draw 'path "M 2,8 C 2,2 20,1 40,2 L 126,7 L 126,9 L 40,12 C 20,13 2,13 2,8 Z"' \
  -alpha on -depth 8 -compress None "tga:$work/full_wing.tga_crc"
convert -size 128x16 xc:none -fill '#c8ccd0' -stroke '#808890' -strokewidth 1 \
  -draw 'path "M 2,8 C 2,2 20,1 40,2 L 96,6 L 96,10 L 40,12 C 20,13 2,13 2,8 Z"' \
  -draw 'polygon 99,8 124,13 123,15 98,11' \
  -alpha on -depth 8 -compress None "tga:$work/wing_part.tga_crc"
# Texture 35: the system's emblem, a white ring round a blue disc with a light bar across it.
convert -size 64x64 xc:none -fill '#3070c0' -stroke white -strokewidth 3 -draw 'circle 32,32 32,4' \
  -fill '#e0e8f0' -stroke none -draw 'rectangle 14,29 49,34' \
  -alpha on -depth 8 -compress None "tga:$work/Orlenta.tga_crc"
# The flight display's 3D situation indicator (textures 11 to 19) and attitude indicator (20 to
# 26), white on clear so that the fields tint them. Textures 11 to 14: the compass card, a ring
# with a tick every 10 degrees (long every 30) and an index at north; 12 and 14 without ticks.
card=()
for a in $(seq 0 10 350); do
  l=14; [ $((a % 30)) -eq 0 ] && l=26
  card+=(-draw "$(awk -v a="$a" -v l="$l" 'BEGIN { r = 3.14159265 * a / 180; s = sin(r); c = cos(r);
    printf "line %.1f,%.1f %.1f,%.1f", 128 + 124 * s, 128 - 124 * c, 128 + (124 - l) * s, 128 - (124 - l) * c }')")
done
convert -size 256x256 xc:none -fill none -stroke white -strokewidth 3 -draw 'circle 128,128 128,5' "${card[@]}" \
  -fill white -draw 'polygon 128,30 120,46 136,46' -alpha on -depth 8 -compress None "tga:$work/std_hsi_compass.tga_crc"
convert "tga:$work/std_hsi_compass.tga_crc" -channel A -evaluate multiply 0.6 +channel \
  -alpha on -depth 8 -compress None "tga:$work/std_hsi_compass_dark.tga_crc"
convert -size 256x256 xc:none -fill none -stroke white -strokewidth 3 -draw 'circle 128,128 128,5' \
  -alpha on -depth 8 -compress None "tga:$work/std_hsi_compass_no_card.tga_crc"
convert "tga:$work/std_hsi_compass_no_card.tga_crc" -channel A -evaluate multiply 0.6 +channel \
  -alpha on -depth 8 -compress None "tga:$work/std_hsi_compass_no_card_dark.tga_crc"
# Texture 15: the heading readout's tag, a box with a point at its bottom; 16: the aircraft
# symbol, nose up; 17: a deviation dot (a ring); 18 and 19: the course pointer's arrow, hollow
# and solid.
convert -size 64x32 xc:none -fill none -stroke white -strokewidth 3 -draw 'polyline 3,3 60,3 60,24 36,24 32,29 28,24 3,24 3,3' \
  -alpha on -depth 8 -compress None "tga:$work/std_hsi_hdg_tag.tga_crc"
convert -size 64x64 xc:none -fill white -draw 'roundrectangle 29,2 35,62 3,3' -draw 'polygon 32,18 62,34 62,40 2,40 2,34' \
  -draw 'polygon 32,50 46,58 46,62 18,62 18,58' -alpha on -depth 8 -compress None "tga:$work/std_hsi_plane.tga_crc"
convert -size 32x32 xc:none -fill none -stroke white -strokewidth 4 -draw 'circle 16,16 16,3' \
  -alpha on -depth 8 -compress None "tga:$work/std_hsi_ring.tga_crc"
convert -size 32x128 xc:none -fill none -stroke white -strokewidth 3 -draw 'polygon 16,3 29,30 20,30 20,125 12,125 12,30 3,30' \
  -alpha on -depth 8 -compress None "tga:$work/std_hsi_arrow.tga_crc"
convert -size 32x128 xc:none -fill white -draw 'polygon 16,3 29,30 20,30 20,125 12,125 12,30 3,30' \
  -alpha on -depth 8 -compress None "tga:$work/std_hsi_arrow_solid.tga_crc"
# Textures 20 and 21: the aircraft symbol's centre (a wide inverted V) and its side bars; 22:
# the pitch ladder's labels (below); 23: a chevron pointing back to the horizon; 24 and 25: the
# flight director's cue, solid and hollow; 26: the slip bar.
convert -size 128x32 xc:none -fill white -stroke black -strokewidth 1 -draw 'polygon 64,1 126,30 100,30 64,12 28,30 2,30' \
  -alpha on -depth 8 -compress None "tga:$work/hrzn_center.tga_crc"
convert -size 64x16 xc:none -fill white -stroke black -strokewidth 1 -draw 'rectangle 1,2 62,13' \
  -alpha on -depth 8 -compress None "tga:$work/hrzn_side.tga_crc"
# Texture 22: the pitch numbers 10 to 80, one in each row of 29 of its 256 rows from the top, in
# seven-segment digits drawn as bars, so that no font of the machine is needed. The ladder draws
# each row 0.4 wide and 0.5 high, squeezing the 64 columns more than the 29 rows, so the upright
# bars are drawn wider than the level ones.
labels=()
digit_bars() {  # digit, x and y of its 30 x 21 cell: the bars of its segments
  local x=$2 y=$3 segs s
  case $1 in
    0) segs="a b c d e f" ;; 1) segs="b c" ;; 2) segs="a b g e d" ;; 3) segs="a b g c d" ;;
    4) segs="f g b c" ;; 5) segs="a f g c d" ;; 6) segs="a f g e d c" ;; 7) segs="a b c" ;; *) segs="a b c d e f g" ;;
  esac
  for s in $segs; do
    case $s in
      a) labels+=(-draw "rectangle $x,$y $((x + 29)),$((y + 2))") ;;
      g) labels+=(-draw "rectangle $x,$((y + 9)) $((x + 29)),$((y + 11))") ;;
      d) labels+=(-draw "rectangle $x,$((y + 18)) $((x + 29)),$((y + 20))") ;;
      f) labels+=(-draw "rectangle $x,$y $((x + 9)),$((y + 11))") ;;
      b) labels+=(-draw "rectangle $((x + 20)),$y $((x + 29)),$((y + 11))") ;;
      e) labels+=(-draw "rectangle $x,$((y + 9)) $((x + 9)),$((y + 20))") ;;
      c) labels+=(-draw "rectangle $((x + 20)),$((y + 9)) $((x + 29)),$((y + 20))") ;;
    esac
  done
}
for k in 1 2 3 4 5 6 7 8; do
  digit_bars "$k" 1 $((29 * (k - 1) + 4))
  digit_bars 0 33 $((29 * (k - 1) + 4))
done
convert -size 64x256 xc:none -fill white -stroke none "${labels[@]}" \
  -alpha on -depth 8 -compress None "tga:$work/hrzn_labels.tga_crc"
convert -size 64x64 xc:none -fill white -draw 'polygon 32,62 62,4 48,4 32,36 16,4 2,4' \
  -alpha on -depth 8 -compress None "tga:$work/hrzn_red_arrow.tga_crc"
convert -size 128x32 xc:none -fill white -draw 'polygon 64,1 126,30 110,30 64,10 18,30 2,30' \
  -alpha on -depth 8 -compress None "tga:$work/hrzn_fd_guide.tga_crc"
convert -size 128x32 xc:none -fill none -stroke white -strokewidth 2 -draw 'polygon 64,2 125,30 110,30 64,10 18,30 3,30' \
  -alpha on -depth 8 -compress None "tga:$work/hrzn_fd_guide_hollow.tga_crc"
convert -size 64x16 xc:none -fill white -draw 'rectangle 1,1 62,14' \
  -alpha on -depth 8 -compress None "tga:$work/hrzn_slip_bar.tga_crc"
fld3d=(std_hsi_compass.tga_crc std_hsi_compass_dark.tga_crc std_hsi_compass_no_card.tga_crc
  std_hsi_compass_no_card_dark.tga_crc std_hsi_hdg_tag.tga_crc std_hsi_plane.tga_crc std_hsi_ring.tga_crc
  std_hsi_arrow.tga_crc std_hsi_arrow_solid.tga_crc hrzn_center.tga_crc hrzn_side.tga_crc hrzn_labels.tga_crc
  hrzn_red_arrow.tga_crc hrzn_fd_guide.tga_crc hrzn_fd_guide_hollow.tga_crc hrzn_slip_bar.tga_crc)
# The fields put texture v 1 at the top of each symbol, and the store gives v 0 to the top row of
# a picture as drawn above: store them upside down.
for f in "${fld3d[@]}"; do convert "tga:$work/$f" -flip -alpha on -depth 8 -compress None "tga:$work/$f"; done
# The loading picture: a grey square with a white ring.
convert -size 64x64 xc:'#202020' -fill none -stroke white -strokewidth 6 -draw 'circle 32,32 32,12' \
  -type TrueColor -compress None "BMP3:$work/loading.bmp"
(cd "$work" && 7z a -tzip -mem=AES256 -p"$pw" -bso0 -bsp0 sys_files.tkz "$logo" triangle.tga_crc \
  ac_type_31.tga_crc engine.tga_crc lamp_bezel.tga_crc lamp_bulb.tga_crc gauge_arc_bg.tga_crc \
  gauge_arc_bg_no_grid.tga_crc gauge_dial.tga_crc full_wing.tga_crc wing_part.tga_crc Orlenta.tga_crc "${fld3d[@]}")
(cd "$work" && 7z a -tzip -mx0 -bso0 -bsp0 sys_files.tkz loading.bmp)
mv -f "$work/sys_files.tkz" "$arch"

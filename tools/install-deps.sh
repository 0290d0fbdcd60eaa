#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when they are missing.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config dosfstools mtools libgtest-dev libgmock-dev libbenchmark-dev libssl-dev qt6-base-dev fonts-dejavu-core libfreetype-dev zlib1g-dev p7zip-full zip libxml2-utils imagemagick libosmesa6-dev fdisk)
# The satellite-integrity prediction tool downloads over libcurl. Its tests check the almanac
# orbits against RTKLIB's alm2pos and SGP4 on RTKLIB's shipped GPS elements, read its printed
# report with pdftotext, and look at its window on a virtual X server (Xvfb, xdotool, xprop,
# tesseract on the capture).
packages+=(libcurl4-openssl-dev rtklib librtklib1 python3-sgp4 poppler-utils tesseract-ocr xvfb xdotool x11-utils)
# The resource library's generator and tests: the DejaVu faces beyond the core set, and the CRC checks.
packages+=(fonts-dejavu-extra python3-crcmod)
# Sun times are checked against an independent almanac.
packages+=(python3-astral)
# The navigation task's ground-speed sectors are checked in single precision with numpy.
packages+=(python3-numpy)
# The filtered air-data outputs are checked against scipy's filter design and lfilter.
packages+=(python3-scipy)
# The BMP and zip tests' oracles: python3-pil reads and writes the images, unzip and zipinfo the archives.
packages+=(python3-pil unzip)
# Serial pty pairs, the capture library and the reader of capture files for the port tests.
packages+=(socat tshark libpcap0.8)
# objcopy makes the Intel HEX upload files of the remote units' link tests.
packages+=(binutils)
# The file layer's self-test images are damaged at offsets that pyelftools reports.
packages+=(python3-pyelftools)
# The network file server's peers: impacket's SMB client and smbclient.
packages+=(python3-impacket smbclient)
# ... and the file server's benchmark serves the same files with Samba's smbd beside it.
packages+=(samba)
# The TCP/IP stack against Linux's own: the namespace's TAP device and addresses.
packages+=(iproute2 util-linux)
# ... and through the host's adapter port: the veth pair's offloads, Linux's ping and arping.
packages+=(ethtool iputils-ping iputils-arping)
# The host's sound and joystick (SDL2) and the makers of its aural-alert wave files.
packages+=(libsdl2-dev sox espeak-ng)
# The document library's benchmark floor: libxml2 building its tree of the same description.
packages+=(libxml2-dev)
# The geodesy's oracles: GeodSolve for the tests, GeographicLib's geodesics for the benchmark.
packages+=(geographiclib-tools libgeographiclib-dev)
# The position formats' grid oracles: GeoConvert (geographiclib-tools above) and cs2cs.
packages+=(proj-bin)
# The map clipping's areas are checked against shapely.
packages+=(python3-shapely)
# The map database list's CRC-32 is checked against crcmod.
packages+=(python3-crcmod)
# The map scale bar's lengths are checked against GNU units.
packages+=(units)
# The obstacle database's rectangle queries are checked against sqlite3's integer R*Tree.
packages+=(sqlite3)
# ... and the terrain codec against GDAL's reading of a GeoTIFF and matplotlib's sample grids
# (numpy reads them); tools/tdbgen/fetch_terra_elev.sh unpacks the GeoTIFF at build time.
packages+=(gdal-bin python-matplotlib-data python3-numpy)
# The demo terrain's land mask: GMT's grdlandmask on its low-resolution GSHHG shorelines.
packages+=(gmt gmt-gshhg-low)
# The terrain decoder's benchmark compares it with CharLS.
packages+=(libcharls-dev)
# A compiler cache keeps a second build of unchanged sources quick (it changes no result).
packages+=(ccache)
# The TrueType text layer's fonts and the outside checks of its glyphs and font tables.
packages+=(fonts-liberation2 python3-freetype python3-fonttools)
# The document library's parser and style sheets are checked against xmlstarlet, tinycss2 and webcolors.
packages+=(xmlstarlet python3-tinycss2 python3-webcolors)
# The configuration files of the upload page are read back with crudini.
packages+=(crudini)
# The chart renderer's flattened curves are checked against cairo's flattening.
packages+=(python3-cairo)
# The chart renderer's polygon fills are checked against libX11's polygon regions.
packages+=(libx11-dev)
# The chart renderer's drawing benchmark compares with libcairo.
packages+=(libcairo2-dev)
# The graphics regions' oracle: pixman's regions (also the region benchmark's).
packages+=(libpixman-1-dev)
# The RS-232 frame layer's peer on a pty pair reads and writes the line with pyserial.
packages+=(python3-serial)
# The remote unit's upload peer reads the HEX file the blocks came from with intelhex.
packages+=(python3-intelhex)
# The decoded weather text of the primary display's windows is checked against pymetar.
packages+=(python3-pymetar)
# The airport pages' METAR texts are also checked against Geo::METAR.
packages+=(libgeo-metar-perl)
# The demo basemap's coastlines and lakes: the GSHHS shapefiles, read with gdal-bin and shapely.
packages+=(python-cartopy-data)
# The vector chart database's dBase tables and memo are read back by python3-dbfread.
packages+=(python3-dbfread)
# The demo raster chart archives are made by bsdtar (zip with WinZip AES entries).
packages+=(libarchive-tools)
# The aviation database generator runs on Node.js and fetches its pinned packages with npm
# (Debian's packages; a Node.js installed otherwise that brings its own npm needs neither).
command -v node >/dev/null 2>&1 || packages+=(nodejs)
# The diagnostics task runs its page and console scripts on the SpiderMonkey engine, one of the
# system's named dependencies.
packages+=(libmozjs-102-dev)
command -v npm >/dev/null 2>&1 || packages+=(npm)
# It reads each airport's standard offset from UTC from the system's time zone files.
packages+=(tzdata)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
# A mirror that does not answer at once is asked again, three times at most.
with_retries() {
  local n
  for n in 1 2 3; do
    "$@" && return 0
    echo "Failed (attempt $n of 3): $*" >&2
    [ "$n" -lt 3 ] && sleep $((n * 10))
  done
  return 1
}
with_retries $SUDO apt-get update -qq
with_retries $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"

#!/bin/sh
# Unpacks ex/elev.tif of Debian's r-cran-terra into DIR (installing the package would pull in R):
#   fetch_terra_elev.sh DIR
# Leaves DIR/elev.tif alone when it is there; a failed download leaves it missing.
set -u
dir=$1
[ -f "$dir/elev.tif" ] && exit 0
mkdir -p "$dir/pkg" || exit 0
cd "$dir/pkg" || exit 0
apt-get download r-cran-terra >/dev/null 2>&1 || { echo "fetch_terra_elev: apt-get download r-cran-terra failed" >&2; exit 0; }
dpkg-deb -x r-cran-terra_*.deb x && cp x/usr/lib/R/site-library/terra/ex/elev.tif "$dir/elev.tif"
rm -rf "$dir/pkg"
exit 0

#!/usr/bin/env bash
# adbgen on a small stand-in of its source packages: which airports it keeps and which it skips
# with their reasons, and the file format oracle over what it wrote (folded texts, a missing
# elevation as 0 ft, the range limits, a position at the pole and the date line).
# Usage: adbgen_src_test.sh <node> <adbgen.js> <scratch dir>
set -euo pipefail
node=$1 adbgen=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
"$node" "$adbgen" --demo --airports-json "$here/src_fixture/airports-json" --magvar "$here/src_fixture/magvar" \
  --tz-lookup "$here/src_fixture/tz-lookup" --out "$work/src_db.bin" 2>"$work/stderr.txt"
grep -q "5 airports kept, 3 skipped" "$work/stderr.txt"
diff -u - "$work/src_db.bin.skipped.txt" <<'EXPECTED'
ident	elevation_ft	reason
AF-0005	4204	identifier not of 1 to 4 letters or digits
ZZHI	27768	elevation outside -5000..27767 ft
ZZLO	-5001	elevation outside -5000..27767 ft
EXPECTED
cut -f1 "$work/src_db.bin.src.tsv" | tr '\n' ' ' | grep -qx "ident KAAA RJNS LFPB NZSP KLOW "
# Each airport's time zone and standard offset: from the zone files, or the nautical zone of the
# longitude where the lookup names a zone without a file or a path outside the zone directory.
diff -u - <(cut -f1,10,11 "$work/src_db.bin.src.tsv") <<'EXPECTED'
ident	time_zone	utc_offset_h
KAAA	America/Chicago	-6
RJNS	Asia/Tokyo	9
LFPB	Europe/Paris	1
NZSP	-	12
KLOW	-	-8
EXPECTED
/usr/bin/python3 "$here/adbgen_oracle.py" "$work/src_db.bin" "$work/src_db.bin.src.tsv"
# No temporary file is left beside the outputs.
! ls "$work" | grep -q '\.tmp'
echo "adbgen_src_test: passed"

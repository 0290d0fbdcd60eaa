#!/usr/bin/env bash
# The demo directory's installer of made demo units and the version a made unit carries, in a
# scratch directory with small stand-in units: a new folder is installed with its version; a
# folder of the same version keeps what a trainer stored in it; a folder of another version, or
# one installed before folders carried one, is replaced by the new unit; a folder of another name
# is never touched. The same definition gives the same version, a changed argument or items file
# another.
set -euo pipefail
src="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
install="$src/tools/demo_unit/install_demo_unit.cmake"
version="$src/tools/demo_unit/unit_version.sh"
nonvol="$tmp/demo/nonvol"
name="Airframe 03 piston"
folder="$nonvol/$name"
fail() { echo "FAIL: $*"; exit 1; }

# A made unit: its one folder with the unit's files, and its version made from an items file.
made="$tmp/made"
mkdir -p "$made/unknown"
echo "6170 0102" > "$tmp/items.txt"
make_unit() {  # <eeprom contents>
  echo "$1" > "$made/unknown/eeprom0"
  echo "flash" > "$made/unknown/NOR_FLASH0"
  "$version" "$made/version" --airframe 3 --items "$tmp/items.txt"
}
install_unit() { cmake -DUNIT="$made" -DNONVOL="$nonvol" "-DNAME=$name" -P "$install" >/dev/null; }
mkdir -p "$nonvol/My own unit"
echo mine > "$nonvol/My own unit/eeprom0"

# The version: a digest of the definition, the same for the same arguments and file contents.
"$version" "$tmp/v1" --airframe 3 --items "$tmp/items.txt"
"$version" "$tmp/v2" --airframe 3 --items "$tmp/items.txt"
cmp -s "$tmp/v1" "$tmp/v2" || fail "one definition gave two versions"
"$version" "$tmp/v3" --airframe 23 --items "$tmp/items.txt"
cmp -s "$tmp/v1" "$tmp/v3" && fail "another argument gave the same version"
cp "$tmp/items.txt" "$tmp/items_copy.txt"
echo "6171 0304" >> "$tmp/items.txt"
"$version" "$tmp/v4" --airframe 3 --items "$tmp/items.txt"
cmp -s "$tmp/v1" "$tmp/v4" && fail "another items file gave the same version"
cp "$tmp/items_copy.txt" "$tmp/items.txt"

# A new folder: the unit with its version.
make_unit first
install_unit
[ "$(cat "$folder/eeprom0")" = first ] || fail "the new folder does not hold the unit"
cmp -s <(tr -d '\n' < "$folder/demo_unit.version") <(tr -d '\n' < "$made/version") ||
  fail "the new folder does not carry the unit's version"

# The same version again: what a trainer stored is kept.
echo stored > "$folder/eeprom0"
make_unit first
install_unit
[ "$(cat "$folder/eeprom0")" = stored ] || fail "a folder of the current unit lost its stored data"

# The unit made from a changed items file: the folder is replaced.
echo "6171 0304" >> "$tmp/items.txt"
make_unit second
install_unit
[ "$(cat "$folder/eeprom0")" = second ] || fail "a folder of an older unit was kept"

# A folder installed before folders carried their version: replaced too.
rm "$folder/demo_unit.version"
echo stale > "$folder/eeprom0"
install_unit
[ "$(cat "$folder/eeprom0")" = second ] || fail "a folder without its version was kept"
[ -f "$folder/demo_unit.version" ] || fail "the replaced folder carries no version"

# A folder of another name is never touched.
[ "$(cat "$nonvol/My own unit/eeprom0")" = mine ] || fail "a folder of another name was changed"
[ ! -e "$nonvol/My own unit/demo_unit.version" ] || fail "a folder of another name was given a version"
echo "install_demo_unit: ok"

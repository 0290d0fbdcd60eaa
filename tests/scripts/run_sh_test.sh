#!/usr/bin/env bash
# The trainer's start script in a scratch copy of the tree, with stand-ins for the installer,
# cmake, ninja and simhost: --help prints the usage and starts nothing; a plain start leaves
# the tests' build (build/demo among it) where it is and hands its arguments to simhost.
set -euo pipefail
src="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
tree="$tmp/tree"
mkdir -p "$tree/tools" "$tmp/bin" "$tree/build/demo/nonvol"
cp "$src/run.sh" "$tree/"
mkdir -p "$tree/config"
cp "$src/config/simhost_demo.ini" "$tree/config/"
log="$tmp/calls"
: > "$log"
printf '#!/bin/sh\necho install >> "%s"\n' "$log" > "$tree/tools/install-deps.sh"
printf '#!/bin/sh\necho cmake "$@" >> "%s"\nmkdir -p "%s/build-run"\n' "$log" "$tree" > "$tmp/bin/cmake"
# ninja "builds" simhost: a script that notes where it runs and with what.
cat > "$tmp/bin/ninja" <<NINJA
#!/bin/sh
echo ninja "\$@" >> "$log"
mkdir -p "$tree/build-run/src/host"
printf '#!/bin/sh\necho simhost "\$(pwd)" "\$@" >> "$log"\n' > "$tree/build-run/src/host/simhost"
chmod +x "$tree/build-run/src/host/simhost"
NINJA
chmod +x "$tree/tools/install-deps.sh" "$tmp/bin/cmake" "$tmp/bin/ninja"
echo kept > "$tree/build/demo/nonvol/marker"
export PATH="$tmp/bin:$PATH"
fail() { echo "FAIL: $*"; cat "$log"; exit 1; }

for help in --help -h; do
  out=$("$tree/run.sh" "$help")
  grep -q '^Usage: ./run.sh' <<<"$out" || fail "$help: no usage line"
  grep -q -- '-pfd' <<<"$out" || fail "$help: -pfd not named"
  grep -q -- '-mfd' <<<"$out" || fail "$help: -mfd not named"
  [ ! -s "$log" ] || fail "$help started something"
done

"$tree/run.sh" -mfd
grep -q '^ninja ' "$log" || fail "nothing built"
grep -qx "simhost $tree/build-run/demo -mfd" "$log" || fail "simhost not started in build-run/demo with -mfd"
[ -f "$tree/build/demo/nonvol/marker" ] || fail "build/demo was moved"
[ ! -e "$tree/build-run/demo/nonvol/marker" ] || fail "the tests' demo data went into build-run/demo"
settings="$tree/build-run/demo/config/TAVRIK International/simhost.ini"
# The demo settings, in demo mode so that the simulated aircraft flies.
cmp -s "$settings" <(cat "$src/config/simhost_demo.ini"; echo "DemoMode=1") ||
  fail "a new demo folder does not start with the demo settings in demo mode"
# Stored settings are kept at the next start.
echo "kept=1" >> "$settings"
"$tree/run.sh" -mfd
grep -qx "kept=1" "$settings" || fail "the stored settings were replaced"
echo "run.sh: ok"

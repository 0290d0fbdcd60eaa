#!/usr/bin/env bash
# Builds the trainer and starts it on its demo data.
set -euo pipefail

usage() {
  cat <<'TEXT'
Usage: ./run.sh [simhost arguments]

Installs what is missing (apt-get), builds the trainer in build-run/ (apart from the tests'
builds) and starts simhost in build-run/demo/, on the demo unit. Its nonvolatile memory
(build-run/demo/nonvol/) and its settings (build-run/demo/config/) are kept between runs; an
airframe folder whose demo unit has changed since it was put there is replaced by the new unit.

simhost arguments (all of them together are the command line that simhost reads):
  -pfd         the primary flight display's window: small, at the left of the screen, with
               its own settings profile ("PFD")
  -mfd         the multi-function display's window: the same, to its right ("MFD")
  (none)       the whole unit in its bezel, with the default profile; anything else is
               taken the same way
Qt's own options (for example -platform offscreen) are taken too.

  -h, --help   shows this text and starts nothing
TEXT
}

for arg in "$@"; do
  case "$arg" in
    -h | --help)
      usage
      exit 0
      ;;
  esac
done

cd "$(dirname "$0")"
tools/install-deps.sh
# A build directory of its own: the tests' builds (test.sh) are never configured without them,
# and nothing of theirs (build/demo among them) is touched here.
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORL_TESTS=OFF -DORL_BENCH=OFF >/dev/null
# The trainer runs in its own working directory: its nonvolatile memory ("nonvol/") and its
# settings profile live there and survive between runs. Each demo airframe's configured unit
# goes into "nonvol/<airframe>" when that folder is not there yet or was made from an older
# version of that unit (its stored data goes with it); a folder of the current unit keeps its
# stored data, and folders of other names are never touched.
ninja -C build-run simhost satplan demo_datacard demo_waves demo_unit
mkdir -p build-run/demo
cd build-run/demo
export XDG_CONFIG_HOME="$PWD/config"
# A demo folder without settings yet starts with config/simhost_demo.ini: multi-function display 1
# (the host's "MFD Mode"; the flight display's application is not part of this system), the piston
# demo unit's folder of nonvol/ as its airframe (the Airframe menu offers the others), and as its
# files only those that the demo folder holds (the basemap and the top data card; no bottom card
# inserted), in demo mode, so that the simulated aircraft flies. Stored settings are kept, with
# their own Demo Mode choice.
settings="$XDG_CONFIG_HOME/TAVRIK International/simhost.ini"
if [ ! -e "$settings" ]; then
  mkdir -p "$(dirname "$settings")"
  cp ../../config/simhost_demo.ini "$settings"
  echo "DemoMode=1" >> "$settings"
fi
exec ../src/host/simhost "$@"

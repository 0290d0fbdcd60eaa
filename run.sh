#!/usr/bin/env bash
# Builds the trainer and starts it on its demo data.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
# A build directory of its own: the tests' builds (test.sh) are never configured without them.
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORL_TESTS=OFF -DORL_BENCH=OFF >/dev/null
# The trainer runs in its own working directory: its nonvolatile memory ("nonvol/") and its
# settings profile live there and survive between runs.
# (Earlier versions ran it in build/demo: what it stored there moves along once.)
if [ -d build/demo ] && [ ! -e build-run/demo ]; then mv build/demo build-run/demo; fi
# The demo unit's configured nonvolatile memory goes into the demo directory only when that has
# none yet (after the move above, so stored data is never replaced).
ninja -C build-run simhost demo_datacard demo_waves demo_unit
mkdir -p build-run/demo
cd build-run/demo
export XDG_CONFIG_HOME="$PWD/config"
# A demo folder without settings yet starts as multi-function display 1 (the host's "MFD Mode"):
# the flight display's application is not part of this system. Stored settings are kept.
settings="$XDG_CONFIG_HOME/TAVRIK International/simhost.ini"
if [ ! -e "$settings" ]; then
  mkdir -p "$(dirname "$settings")"
  printf '[Simulator Settings\\Default]\nSys_ID_1=0\nSys_ID_2=0\nSys_ID_3=1\n' > "$settings"
fi
exec ../src/host/simhost "$@"

#!/usr/bin/env bash
# Builds the trainer and starts it on its demo data.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORL_TESTS=OFF -DORL_BENCH=OFF >/dev/null
ninja -C build simhost demo_datacard
# The trainer runs in its own working directory: its nonvolatile memory ("nonvol/") and its
# settings profile live there and survive between runs.
mkdir -p build/demo
cd build/demo
export XDG_CONFIG_HOME="$PWD/config"
exec ../src/host/simhost "$@"

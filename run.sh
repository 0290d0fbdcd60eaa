#!/usr/bin/env bash
# Builds the trainer and starts it on its demo data.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORL_TESTS=OFF -DORL_BENCH=OFF >/dev/null
ninja -C build
echo
echo "Built: the kernel library (build/src/kernel/librtkernel.so)."
echo "The host program that shows the displays is not built yet; once it is, this command starts"
echo "it on the shipped demo data. Nothing else to start."

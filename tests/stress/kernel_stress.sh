#!/usr/bin/env bash
# Runs the kernel's test programs many times side by side on a loaded machine, to catch faults
# that show only now and then (races between task threads, the timer thread and the tests).
# Not part of the normal test run.
#
#   tests/stress/kernel_stress.sh [build directory] [runs] [side by side] [program ...]
#
# Defaults: build, 200 runs, 15 side by side, the task kernel's tests. Each run is one program
# run with a time limit; the log of every failed run is kept. The status is 0 only when every
# run passed.
set -uo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-build}
runs=${2:-200}
par=${3:-15}
shift $(( $# < 3 ? $# : 3 ))
progs=("$@")
[ ${#progs[@]} -eq 0 ] && progs=(tsk_tests)
for p in "${progs[@]}"; do
  [ -x "$dir/tests/$p" ] || { echo "no test program $dir/tests/$p (build it first)" >&2; exit 2; }
done
logs=$(mktemp -d /tmp/kernel_stress.XXXXXX)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1}
one_run() {
  local n=$1 dir=$2 logs=$3; shift 3
  for p in "$@"; do
    timeout 300 "$dir/tests/$p" > "$logs/run$n.$p.log" 2>&1
    local rc=$?
    if [ "$rc" -ne 0 ]; then
      echo "exit status $rc" >> "$logs/run$n.$p.log"
      echo "FAILED run $n: $p, exit status $rc (log $logs/run$n.$p.log)"
      return 1
    fi
    rm -f "$logs/run$n.$p.log"
  done
}
export -f one_run
seq 1 "$runs" | xargs -P "$par" -I{} bash -c 'one_run "$@"' _ {} "$dir" "$logs" "${progs[@]}"
status=$?
failed=$(ls "$logs" | wc -l)
echo "$runs runs of ${progs[*]} in $dir, $par side by side: $failed failed"
[ "$failed" -eq 0 ] && rmdir "$logs"
[ "$status" -eq 0 ] && [ "$failed" -eq 0 ]

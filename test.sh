#!/usr/bin/env bash
# Builds and runs every test, then again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and under ThreadSanitizer. Each build has its own directory with the tests switched on; a
# suite that finds no tests fails. The test builds carry line tables only (-g1): enough for the
# sanitizers' reports and for backtraces, at a third of the disk that full debug information takes.
set -euo pipefail
cd "$(dirname "$0")"
# The time each stage took, printed at the end. A build's trainer tests run beside the next
# build and its other tests, so stages overlap: each is timed from its own start to its own end.
stages=()
run_start=$SECONDS
stage_start=$SECONDS
end_stage() {
  stages+=("$(printf '%-28s %5d s' "$1" $((SECONDS - stage_start)))")
  stage_start=$SECONDS
}
tools/install-deps.sh
end_stage "install"
jobs=$(nproc)
# The compiler cache, where there is one: paths are taken relative to the tree, so that another
# clone of the same sources finds its objects too. The test programs build against a precompiled
# header, which the cache takes only when told that the header's macros and a header made moments
# before the compile are in order.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
df -h . | tail -n 1 | awk '{print "Disk free for the builds: " $4}'
# The sanitizers write their reports into the build's sanitizer-reports directory (log_path), not
# to the error output, which the trainer's tests take in and check: a report that ends a test
# program is shown here once a suite fails.
print_sanitizer_reports() {
  local f
  for f in "$1"/sanitizer-reports/*; do
    [ -s "$f" ] || continue
    echo "==== sanitizer report $f"
    head -c 20000 "$f"
  done
}
# The trainer tests side by side in each build's background run: four, as on an eight-core
# machine, and fewer on a smaller one (each takes ORL_TRAINER_JOBS = 4 of ctest's parallel jobs:
# tests/CMakeLists.txt).
side_by_side=$(( jobs >= 8 ? 4 : (jobs + 1) / 2 ))
trainer_jobs=$(( side_by_side * 4 ))
# Under ThreadSanitizer half as many: a unit slowed by the sanitizer once stalled in its second
# boot with four side by side, where two side by side have kept their bounds.
tsan_trainer_jobs=$(( side_by_side > 1 ? side_by_side / 2 * 4 : 4 ))
# run_ctest dir stage jobs ctest-options...: one run of ctest in a build, its sanitizer reports
# shown when it fails.
run_ctest() {
  local dir=$1; shift
  local stage=$1; shift
  local j=$1; shift
  if ! (cd "$dir" && ${beside_trainers[@]+"${beside_trainers[@]}"} ctest --output-on-failure --no-tests=error -j "$j" \
          --timeout 300 "$@"); then
    print_sanitizer_reports "$dir"
    return 1
  fi
  end_stage "$stage $dir"
}
# The whole-host trainer tests of each build run in the background, their output kept in the
# build's trainer-tests.log and shown once every build's have ended, while the next builds are
# made and their other tests and trainer tests run. Those mostly wait on the booted unit's clock
# and screen, each unit on a processor of its own; the builds and the other tests run beside
# them at a lower priority (beside_trainers), so that the trainers' units keep their pace.
trainer_pids=()
trainer_dirs=()
beside_trainers=()
stop_trainers() {
  local pid
  for pid in ${trainer_pids[@]+"${trainer_pids[@]}"}; do
    kill -- -"$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true
  done
}
trap stop_trainers EXIT
# How many times a failed trainer test runs before it counts as failed: once, but where a build
# sets it higher (trainer_tries, below). A sanitizer report written by any of the runs fails the
# stage all the same, so a second run passes a test only over a bound of time it missed.
trainer_tries=1
# count_sanitizer_errors dir: how many of the build's sanitizer reports tell of an error or a race
# (a program that only used suppressions writes a report too, listing them).
count_sanitizer_errors() {
  { grep -l -E 'ERROR: (Address|Leak|Thread)Sanitizer|WARNING: ThreadSanitizer|runtime error:' \
      "$1"/sanitizer-reports/* 2>/dev/null || true; } | wc -l
}
# start_trainers dir exclude-regex exclude-label jobs
start_trainers() {
  local dir=$1 exclude=$2 exclude_label=$3 j=$4
  rm -f "$dir/trainer-tests.secs"
  set -m
  (
    start=$SECONDS
    rc=0
    reports_before=$(count_sanitizer_errors "$dir")
    (cd "$dir" && ctest --output-on-failure --no-tests=error -j "$j" --timeout 300 --repeat until-pass:"$trainer_tries" \
       ${exclude:+-E "$exclude"} -L trainer ${exclude_label:+-LE "$exclude_label"}) || rc=$?
    if [ "$(count_sanitizer_errors "$dir")" -ne "$reports_before" ]; then
      echo "A trainer test of $dir wrote a sanitizer report."
      rc=1
    fi
    echo $((SECONDS - start)) > "$dir/trainer-tests.secs"
    exit $rc
  ) > "$dir/trainer-tests.log" 2>&1 &
  trainer_pids+=($!)
  trainer_dirs+=("$dir")
  set +m
  beside_trainers=(nice -n 10)
}
# finish_trainers: waits for every build's trainer tests in the background, shows their output,
# and fails when any failed.
finish_trainers() {
  local i rc failed=0
  for i in "${!trainer_pids[@]}"; do
    rc=0
    wait "${trainer_pids[$i]}" || rc=$?
    cat "${trainer_dirs[$i]}/trainer-tests.log"
    if [ "$rc" -ne 0 ]; then
      print_sanitizer_reports "${trainer_dirs[$i]}"
      failed=1
    else
      stages+=("$(printf '%-28s %5d s' "trainer tests ${trainer_dirs[$i]}" "$(cat "${trainer_dirs[$i]}/trainer-tests.secs")")")
    fi
  done
  trainer_pids=()
  trainer_dirs=()
  beside_trainers=()
  [ "$failed" -eq 0 ] || return 1
  end_stage "wait for trainer tests"
}
# run_suite dir exclude-regex exclude-label trainer-jobs cmake-options...: the build, then its
# tests in two runs: first all but the whole-host trainer tests, then those (label trainer), in the
# background.
run_suite() {
  local dir=$1; shift
  local exclude=$1; shift
  local exclude_label=$1; shift
  local trainer_j=$1; shift
  cmake -S . -B "$dir" -G Ninja -DORL_TESTS=ON -DORL_TRAINER_JOBS=4 \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCMAKE_C_FLAGS_DEBUG="-g1" -DCMAKE_CXX_FLAGS_DEBUG="-g1" ${launcher[@]+"${launcher[@]}"} "$@" >/dev/null
  ${beside_trainers[@]+"${beside_trainers[@]}"} ninja -C "$dir"
  end_stage "build $dir"
  rm -rf "$dir/sanitizer-reports" && mkdir -p "$dir/sanitizer-reports"
  local parallel_exclude=$exclude
  if [ -n "$serial" ]; then parallel_exclude="${exclude:+$exclude|}$serial"; fi
  run_ctest "$dir" "tests" "$jobs" ${parallel_exclude:+-E "$parallel_exclude"} -LE "trainer${exclude_label:+|$exclude_label}"
  if [ -n "$serial" ]; then
    run_ctest "$dir" "tests run alone" 1 -R "$serial" ${exclude:+-E "$exclude"} -LE "trainer${exclude_label:+|$exclude_label}"
  fi
  start_trainers "$dir" "$exclude" "$exclude_label" "$trainer_j"
}
# The task self-test's hold limit counts the holder's processor time while a case spins: beside
# the other tests, on a loaded machine, the spinning case can go over its processor budget before
# its hold limit comes, so in the plain build it runs alone, after the others.
# The simulation's time-scale test lets the kernel's own timer run at 400 times its rate: a step
# held off for some 90 ms of real time would lose kernel time, so it too runs alone.
serial='TskSelfTest\.HoldLimit|IosimOnKernel\.EachKernelSecondCoversTheAirspeedsDistance'
run_suite build "" "" "$trainer_jobs" -DCMAKE_BUILD_TYPE=RelWithDebInfo
serial=
reports=$PWD/build-san/sanitizer-reports
asan_options=detect_leaks=1:abort_on_error=1:log_path=$reports/asan
ubsan_options=print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan
# The task self-test's hold limit counts the holder's processor time, which the kernel measures
# in wall time: a spinning case slowed by the sanitizer on a loaded machine ends over its budget
# instead. It runs in the plain build, which times what the kernel does.
# The simulation's time-scale test needs its steps on time at 400 times the kernel's rate, which a
# sanitizer's slowed steps on a loaded machine cannot promise: it runs in the plain build.
asan_exclude='TskSelfTest\.HoldLimit|IosimOnKernel\.EachKernelSecondCoversTheAirspeedsDistance'
ASAN_OPTIONS=$asan_options UBSAN_OPTIONS=$ubsan_options \
  run_suite build-san "$asan_exclude" "" "$trainer_jobs" -DCMAKE_BUILD_TYPE=Debug -DORL_SANITIZE=ON -DORL_BENCH=OFF
# The ThreadSanitizer build last: its trainer tests, the slowest units, run with no build beside
# them. Beside the plain build's compiles, a unit under the sanitizer once took over a minute to
# reach its power-up page.
# Under ThreadSanitizer a signal reaches its handler only at the sanitizer's own points, never
# inside the project's code: preemption at a safe point cannot be seen there, and its test runs
# in the other two builds. As the handler then sees the context of the signal's arrival, not the
# library call it is handed on in, a task thread there is switched out only in its sleep, at the
# kernel's lock release or on the tick, so that a task spinning in its own code is not preempted
# within a tick: the scheduler's two tests of a spinning task preempted (and of the budget lent
# while it spins) run in the other two builds. The whole start sequence of the host program takes minutes there and
# runs into the registry's lock time-outs: its tests (the start twice, and the demo unit made by
# one start and booted by another, and the demo unit's repeated starts and power-key holds) run in
# the other two builds, and the boot test (the same
# boot with the same threads) runs here, and so does the running trainer's check. Qt is not
# instrumented (tests/tsan.supp). The programs on the kernel test double, whose task threads run
# strictly in turn with the test (label in_turn), test single-threaded logic: they run in the
# other two builds only. The file server's process on the kernel, slowed by the sanitizer, does
# not settle within the kernel fixture's bound of steps: its test runs in the other two builds.
# The monitor's trainer test asks the log task with the monitor's own 500 ms bound, which the log
# task, slowed by the sanitizer while the unit starts, does not always keep: it runs in the other
# two builds. So do the flight-plan trainer's waypoint and schedule requests, each answered within
# the client's bound, which the slowed database manager misses on a loaded machine, and the weather
# trainer's page, which a loaded machine here kept from showing within the test's bound, and the
# trainer tests whose key presses are confirmed by the screen within bounds that the slowed unit
# missed here (SYSTEM UPLOAD's file choice, the primary display's windows), and the pair of
# trainers' baro test, whose delay compares the two slowed units' clocks within a look, and the map
# pointer's trainer test, whose pointer moves press by press within bounds and whose pan mode ends
# by itself a minute after the last key. So does SHW CHRT on the navigation map, whose chart the
# slowed unit, still verifying the chart databases after its start, did not draw within the test's
# bound (the airport page's CHRT, from the same test source, runs here). The OEM diagnostics
# page's trainer test, whose inner-knob step the slowed unit, starting the page's scripts, has
# lost here before the capture, runs in the other two builds (its console test runs here), and
# so does HWM TEST's console run, whose questions' time-outs the slowed unit stretched to within a
# minute of the test's time-out (it passed here on its second run). The test-mode programs, which
# start on PICTURE VIEWER, turn the knob off its slide show (a picture every 2 s of the kernel's
# clock) and tell a turn from a slide by the new page holding longer than a slide: the slowed
# unit's turns took longer than that here, so they run in the other two builds.
tsan_options="halt_on_error=1:second_deadlock_stack=1:report_thread_leaks=0:suppressions=$PWD/tests/tsan.supp:log_path=$PWD/build-tsan/sanitizer-reports/tsan"
# The FAT data-card run's 1000 files and the task self-test's hold limit (processor time counted
# in wall time) run in the other two builds.
tsan_exclude='FatRunKindTest\.|TskSelfTest\.HoldLimit|IosimOnKernel\.EachKernelSecondCoversTheAirspeedsDistance|PlatThread\.PreemptionAtSafePointOnly|SchedTest\.HighPeriodicTaskPreemptsSpinningLowTaskWithinOneTick|SchedTest\.InheritanceAndBudgetLendingShowInMonitorWords|SimStart\.|DemoUnit\.BootsInTheNormalMode|DemoUnitBoot\.|NetshareOnKernel\.|MonTrainer\.|FplTrainer\.|WxTrainer\.|CfgUploadTrainer\.|PfdTrainer\.|PairTrainer\.TheBaroKnob|PtrTrainer\.|ChartPageTrainer\.ShwChrtOnTheNavigationMap|DiagTrainer\.OemDiagnosticsShowsTheCardsPageAndItsListsTakeTheKeys|HwmTestTrainer\.CoverageConsoleRunAsksOnTheConsoleAndGivesThePageBack|CdpCoreTrainer\.|ChtTestTrainer\.|FilFatTrainer\.|FilVfsTrainer\.|FilZipTrainer\.|Flds3dTrainer\.|HwmTestTrainer\.|IopTestTrainer\.|NavBrvTestTrainer\.|TestCodeTrainer\.|UtlTestTrainer\.'
# A unit slowed by this sanitizer on a busy machine has missed a bound of time now and then (a
# second power-up that did not come up within its bound of the kernel's clock) where the same
# test passed at its next run: a trainer test that fails here runs once more.
trainer_tries=2
TSAN_OPTIONS=$tsan_options \
  run_suite build-tsan "$tsan_exclude" in_turn "$tsan_trainer_jobs" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORL_TSAN=ON -DORL_BENCH=OFF
finish_trainers
printf '%s\n' "Time of each stage:" "${stages[@]}"
printf '%-28s %5d s\n' "whole run" $((SECONDS - run_start))
echo "All tests passed."

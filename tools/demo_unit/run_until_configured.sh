#!/bin/sh
# Runs the demo unit's generator until it neither had its configuring start or the made unit's
# next start halted before its first process had done its work nor found a file of the made unit
# missing at that next start
# (exit status 75 for both), at most six times; any other result ends it. What the generator and
# the made unit's console write goes into <unit directory>.log, not into the build's output, where
# the console's prompts would read as questions waiting for an answer; when the generator fails,
# the end of that log is shown.
#   run_until_configured.sh <mk_demo_unit> <unit directory> <arguments>...
gen=$1
shift
log="$1.log"
tail_lines=40
: > "$log" || exit 1
show_log_end() {
  echo "run_until_configured: the last $tail_lines lines of $log:" >&2
  tail -n "$tail_lines" "$log" >&2
}
rc=75
for attempt in 1 2 3 4 5 6; do
  echo "---- attempt $attempt" >> "$log"
  "$gen" "$@" >> "$log" 2>&1
  rc=$?
  [ "$rc" -eq 0 ] && exit 0
  if [ "$rc" -ne 75 ]; then
    show_log_end
    # A generator ended by a signal says nothing itself (the made unit's start writes its
    # console into the work directory, which is left in place then).
    if [ "$rc" -gt 128 ]; then
      echo "run_until_configured: the generator was ended by signal $((rc - 128))" >&2
    else
      echo "run_until_configured: the generator failed with status $rc" >&2
    fi
    exit "$rc"
  fi
  echo "run_until_configured: attempt $attempt did not make the unit whole; making it again" >&2
done
show_log_end
exit "$rc"

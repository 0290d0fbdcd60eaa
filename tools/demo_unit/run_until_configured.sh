#!/bin/sh
# Runs the demo unit's generator until its configuring start was not halted before its first
# process had done its work (exit status 75), at most three times; any other result ends it.
#   run_until_configured.sh <mk_demo_unit> <arguments>...
gen=$1
shift
rc=75
for attempt in 1 2 3; do
  "$gen" "$@"
  rc=$?
  [ "$rc" -ne 75 ] && exit "$rc"
  echo "run_until_configured: start $attempt was halted before the unit was configured" >&2
done
exit "$rc"

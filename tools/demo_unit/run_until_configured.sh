#!/bin/sh
# Runs the demo unit's generator until it neither had its configuring start halted before its
# first process had done its work nor found a file of the made unit missing at its next start
# (exit status 75 for both), at most six times; any other result ends it.
#   run_until_configured.sh <mk_demo_unit> <arguments>...
gen=$1
shift
rc=75
for attempt in 1 2 3 4 5 6; do
  "$gen" "$@"
  rc=$?
  [ "$rc" -eq 0 ] && exit 0
  if [ "$rc" -ne 75 ]; then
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
exit "$rc"

#!/bin/sh
# The demo unit's generator run as the build runs it: the made unit's console goes into the log
# beside the unit directory and nothing of it into the build's output; a generator that fails
# shows the end of its log and its status; a unit not made whole is made again.
#   run_until_configured_test.sh <run_until_configured.sh>
set -u
script=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
# A stand-in generator: writes a console with a prompt, then exits with the status named by the
# file "$work/status.N" of its N-th run (0 when there is none).
cat > "$work/gen" <<'GEN'
#!/bin/sh
dir=$(dirname "$0")
n=$(($(cat "$dir/runs" 2>/dev/null || echo 0) + 1))
echo "$n" > "$dir/runs"
echo "Press Any Key To Continue."
echo "Continuing In 10 Seconds." >&2
echo "console line of run $n"
[ -e "$dir/status.$n" ] && exit "$(cat "$dir/status.$n")"
exit 0
GEN
chmod +x "$work/gen"

# Made at once: quiet, the console in the log.
out=$("$script" "$work/gen" "$work/unit" --flag 2>&1) || fail "a made unit failed: $out"
[ -z "$out" ] || fail "the build's output shows: $out"
grep -q "Press Any Key To Continue." "$work/unit.log" || fail "the log lacks the console"
grep -q "Continuing In 10 Seconds." "$work/unit.log" || fail "the log lacks the console's error output"

# Made whole at the second run: the log holds both runs, the output only the new attempt.
rm -f "$work/runs"
echo 75 > "$work/status.1"
out=$("$script" "$work/gen" "$work/unit" 2>&1) || fail "a unit made at its second run failed: $out"
echo "$out" | grep -q "Press Any Key" && fail "the build's output shows the console: $out"
grep -q "console line of run 2" "$work/unit.log" || fail "the log lacks the second run"

# A failing generator: its status, and the end of its log in the output.
rm -f "$work/runs" "$work/status.1"
echo 3 > "$work/status.1"
out=$("$script" "$work/gen" "$work/unit" 2>&1)
rc=$?
[ "$rc" -eq 3 ] || fail "status $rc, not 3"
echo "$out" | grep -q "console line of run 1" || fail "the end of the log is not shown: $out"
echo "$out" | grep -q "failed with status 3" || fail "the failure is not said: $out"
echo "PASS"

# The steady pace in a real window keeps its deadlines: 500 ticks at 20 ms (and at 10 ms), none
# before its deadline, start + n x period, and the median within one period after it (late ticks
# used to add up, 0.7 ms a tick: the median was 90 ms late). A bound on correctness, not a speed
# test; the figures are bench/steady_pace.sh's. A loaded machine may hold up a stretch of ticks,
# so a measurement is taken again, up to five times, before the test fails.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
probe="$ZK_BINARY_DIR/tests/zk-pace-probe"
require "$probe"
zk_start_display
cd "$zk_work" || fail "cannot enter $zk_work"
for period in 20 10; do
  kept=0
  for _ in 1 2 3 4 5; do
    if "$probe" "$period" 500 >"$zk_work/pace.out" 2>"$zk_work/pace.err"; then
      kept=1
      break
    fi
  done
  [ "$kept" -eq 1 ] || fail "pace of $period ms: $(cat "$zk_work/pace.out" "$zk_work/pace.err")"
  cat "$zk_work/pace.out"
done
echo "steady pace window test passed"

#!/usr/bin/env bash
# The benchmark's recorded games are what their generator writes from its seeds (a figure of
# bench/README.md can be rerun only on the same games), and each replays to its end.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

src="${ZK_SOURCE_DIR:?}"
replay="${ZK_BINARY_DIR:?}/tools/zanto-replay"

python3 "$src/bench/make_games.py" "$work/games" || fail "make_games.py failed"
for file in "$src"/bench/games/*; do
  cmp -s "$file" "$work/games/$(basename "$file")" ||
    fail "$(basename "$file") is not what bench/make_games.py writes"
done
[ "$(ls "$work/games" | wc -l)" = "$(ls "$src/bench/games" | wc -l)" ] ||
  fail "bench/games/ and what bench/make_games.py writes hold different files"

for script in "$src"/bench/games/*.scr; do
  name="$(basename "$script" .scr)"
  "$replay" --time="$(cat "$src/bench/games/$name.time")" --script="$script" >"$work/out" 2>&1 ||
    fail "$name does not replay to its end: $(tail -n 1 "$work/out")"
done

finish "the benchmark's games are their generator's and replay to their ends"

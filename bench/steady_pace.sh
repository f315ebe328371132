#!/usr/bin/env bash
# The steady pace in a real window under Xvfb: tests/gtk/pace_probe.c, built against each BUILD's
# kit (its shared libvexlo, target vexlo_shared, and the headers of the sources it was built from), runs COUNT ticks at each of
# 10, 16, 20 and 50 ms and prints how long they took and how late they came. Builds are run
# alternately, ROUNDS times (default 3).
#
#   bench/steady_pace.sh [--count N] [--rounds R] BUILD...
#
# Needs a C compiler, Xvfb and xdotool (the test packages).
set -u
count=500
rounds=3
while [ $# -gt 0 ]; do
  case "$1" in
    --count) count="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: bench/steady_pace.sh [--count N] [--rounds R] BUILD..." >&2; exit 2; }
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
. "$here/../scripts/lib/xvfb.sh"
trap 'zk_xvfb_stop; rm -rf "$work"' EXIT
probes=()
for build in "$@"; do
  build="$(readlink -f "$build")"
  source_dir="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")"
  probe="$work/probe.$((${#probes[@]} + 1))"
  cc -O2 -I"$source_dir/kit/include" "$here/../tests/gtk/pace_probe.c" -L"$build/kit" -l:libvexlo.so \
    -Wl,-rpath,"$build/kit" -o "$probe" || exit 1
  probes+=("$probe")
done
zk_xvfb_start "$work" || exit 1
for _ in $(seq 1 "$rounds"); do
  for period in 10 16 20 50; do
    i=0
    for build in "$@"; do
      printf '%-40s ' "$build"
      "${probes[$i]}" "$period" "$count"
      i=$((i + 1))
    done
  done
done

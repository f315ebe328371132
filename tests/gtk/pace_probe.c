/* Measures the steady pace in a real window: PERIOD_MS (default 20) for COUNT ticks (default
 * 500), each tick's time on the monotonic clock against its deadline, start + n x period, from
 * the moment the animation runs. Prints one line of figures; exits 1 when a tick came a period or
 * more before its deadline, or the median tick a period or more after it. A busy machine may
 * hold up a tick or two (the owed ones then follow at once); ticks whose lateness adds up are
 * late by hundreds of milliseconds at the median.
 *
 *   pace_probe [PERIOD_MS [COUNT]]
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <vexlo/vexlo.h>

static int64_t now_us(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

static int compare(const void *a, const void *b) {
  const int64_t x = *(const int64_t *)a, y = *(const int64_t *)b;
  return (x > y) - (x < y);
}

int main(int argc, char **argv) {
  const int32_t period_ms = argc > 1 ? atoi(argv[1]) : 20;
  const int32_t count = argc > 2 ? atoi(argv[2]) : 500;
  if (!vexlo_startup(0, 0, "", 1)) return 1;
  vexlo_set_text_window_visible(0);
  vexlo_set_logging(0);
  vexlo_set_pace(period_ms);
  const int64_t period_us = (int64_t)period_ms * 1000;
  const int64_t start = now_us();
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  int64_t worst_late = 0, worst_early = 0, last = start;
  int64_t *offsets = calloc((size_t)(count > 0 ? count : 1), sizeof *offsets);
  if (offsets == NULL) return 1;
  int32_t ticks = 0;
  while (ticks < count) {
    vexlo_input event;
    const int kind = vexlo_next_input(&event);
    if (kind == VEXLO_QUIT) break;
    if (kind != VEXLO_PERIODIC) continue;
    ++ticks;
    last = now_us();
    const int64_t off = last - (start + ticks * period_us);
    offsets[ticks - 1] = off;
    if (off > worst_late) worst_late = off;
    if (-off > worst_early) worst_early = -off;
  }
  vexlo_shutdown();
  const int64_t total = last - start;
  qsort(offsets, (size_t)ticks, sizeof *offsets, compare);
  const int64_t median = ticks > 0 ? offsets[ticks / 2] : 0;
  free(offsets);
  const int ok = ticks == count && median < period_us && worst_early < period_us;
  printf("%d ticks at %d ms: %.3f s (%.4f ms a tick), median %.3f ms after its deadline, "
         "latest %.3f ms after, earliest %.3f ms before: %s\n",
         ticks, period_ms, total / 1e6, ticks > 0 ? total / 1e3 / ticks : 0.0, median / 1e3,
         worst_late / 1e3, worst_early / 1e3, ok ? "within one period" : "NOT within one period");
  return ok ? 0 : 1;
}

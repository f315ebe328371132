#!/usr/bin/env bash
# libvexlo.so: its SONAME, and an exported symbol table that holds exactly the public calls (no
# kit internals, no C++ standard library instantiations).
set -u

lib="${ZK_BINARY_DIR:?}/kit/libvexlo.so"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

allowed="vexlo_colour_name
vexlo_colour_value
vexlo_draw_circle
vexlo_draw_formatted_text
vexlo_draw_line
vexlo_draw_oval
vexlo_draw_pixel
vexlo_draw_rectangle
vexlo_draw_text
vexlo_draw_triangle
vexlo_enable_input
vexlo_key_held
vexlo_measure_text
vexlo_message
vexlo_next_event
vexlo_next_input
vexlo_play_noise
vexlo_play_sweep
vexlo_play_tone
vexlo_set_animation
vexlo_set_background_halt
vexlo_set_logging
vexlo_set_pace
vexlo_set_program_identity
vexlo_set_sound
vexlo_set_text_encoding
vexlo_set_text_window_visible
vexlo_shutdown
vexlo_sound_on
vexlo_startup
vexlo_time
vexlo_time_ms"

[ -f "$lib" ] || { echo "FAIL: no $lib"; exit 1; }
soname=$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = "libvexlo.so.1" ] || fail "SONAME is '$soname', not libvexlo.so.1"

# Defined dynamic symbols, without their version and the version node itself.
exported=$(nm -D --defined-only "$lib" | awk '$2 != "A" { sub(/@.*/, "", $3); print $3 }' | sort)
extra=$(comm -13 <(echo "$allowed") <(echo "$exported"))
missing=$(comm -23 <(echo "$allowed") <(echo "$exported"))
[ -z "$extra" ] || fail "exported but not public: $(echo $extra)"
[ -z "$missing" ] || fail "public but not exported: $(echo $missing)"

# Every public call carries the library's version.
unversioned=$(nm -D --defined-only "$lib" | awk '$2 != "A" && $3 !~ /@@VEXLO_1$/ { print $3 }')
[ -z "$unversioned" ] || fail "not in version VEXLO_1: $(echo $unversioned)"

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "kit symbols test passed ($(echo "$exported" | wc -l) symbols)"

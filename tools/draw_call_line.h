// One line of the drawing-call syntax that vexlo-draw reads and the kit's trace hook writes:
//
//   logging on|off
//   pixel C X Y
//   circle C X Y R
//   triangle C X1 Y1 X2 Y2 X3 Y3 W
//   rectangle C X1 Y1 X2 Y2 W
//   oval C X1 Y1 X2 Y2 W
//   line C X1 Y1 X2 Y2 W
//   text C X Y SIZE "TEXT"
//
// Integers are decimal 32-bit values; TEXT is double-quoted with the escapes \n \t \\ \" \xHH.
// Blank lines and lines starting with '#' carry no call.
#pragma once

#include <string>

#include "kit/draw_call.h"

enum DrawCallParse {
  DRAW_CALL_PARSED,   // the line holds a call
  DRAW_CALL_NOTHING,  // blank or a comment
  DRAW_CALL_INVALID,  // the reason is in *error
};

// Reads back the canonical line that vexlo_format_draw_call writes, unchanged.
DrawCallParse parse_draw_call_line(const std::string& line, vexlo_draw_call* call,
                                   std::string* error);

// Makes the call on the kit (logging through vexlo_set_logging, which a kit started without
// windows answers by switching the flag alone).
void run_draw_call(const vexlo_draw_call& call);

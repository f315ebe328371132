// Font stub.
#include "platform/font.h"

FontMetrics font_metrics(FontFace, int) { return {}; }
int64_t font_text_width(FontFace, int, const char*, size_t) { return 0; }
void font_draw_text(Surface&, FontFace, int, uint32_t, int64_t, int64_t, const char*, size_t) {}
std::string font_family_name(FontFace) { return ""; }

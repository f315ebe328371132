// zk-face-files: prints the face file of each family name the kit asks for, as this desktop
// resolves it, one "family<TAB>file" line each. scripts/web ships these files with the page.
#include <cstdio>
#include <string>

#include "platform/font.h"

int main() {
  for (const FontFace face : {FONT_FACE_KIT, FONT_FACE_FIXED}) {
    const std::string file = font_face_file(face);
    if (file.empty()) {
      std::fprintf(stderr, "zk-face-files: no face for %s\n", font_pattern_family(face));
      return 1;
    }
    std::printf("%s\t%s\n", font_pattern_family(face), file.c_str());
  }
  return 0;
}

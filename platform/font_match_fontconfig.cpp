// Face files through fontconfig, as the desktop resolves family names: the system's configuration
// plus the kit's own rule for its font name.
#include <fontconfig/fontconfig.h>

#include "platform/font_match.h"

namespace {

// The kit's own rule for its font name, added to a configuration of the kit's own so that nothing
// on the system changes. The game's labels and Help lines were laid out for a narrow face: with a
// face of ordinary width they run out of their buttons and panels. When the narrow face is not
// installed the name falls through to the system's default face.
constexpr char KIT_FONT_RULE[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>VEXLO-font</family>
    <prefer><family>Liberation Sans Narrow</family></prefer>
  </alias>
</fontconfig>
)";

// The system's configuration and fonts plus the kit's rule; null when fontconfig cannot start.
FcConfig* kit_config() {
  static bool tried = false;
  static FcConfig* kit = nullptr;
  if (tried) return kit;
  tried = true;
  FcConfig* config = FcInitLoadConfig();
  if (config == nullptr) return nullptr;
  if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(KIT_FONT_RULE),
                                      FcTrue) ||
      !FcConfigBuildFonts(config)) {
    FcConfigDestroy(config);
    return nullptr;
  }
  kit = config;
  return config;
}

}  // namespace

bool font_match_file(const char* family, std::string* path, int* index) {
  FcConfig* config = kit_config();
  if (config == nullptr) return false;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;
  FcChar8* file = nullptr;
  bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr;
  if (found) {
    *path = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
  }
  FcPatternDestroy(match);
  return found;
}

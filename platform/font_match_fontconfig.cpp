// Face files through fontconfig, as the desktop resolves family names: the system's configuration
// plus the kit's own rules for its font names.
#include <fontconfig/fontconfig.h>

#include "platform/font_match.h"

namespace {

// The kit's own rules for its font names, added to a configuration of the kit's own so that
// nothing on the system changes. Each name is a face from a Debian package the kit depends on,
// put first whatever the system's default faces are: the rules run after the system's, and a
// system or user rule that puts its own face first for sans-serif or monospace still comes
// second. So a picture has the same pixels on every machine with those packages.
// "VEXLO-font": the game's labels and Help lines were laid out for a narrow face (with a face of
// ordinary width they run out of their buttons and panels): Liberation Sans Narrow, from
// fonts-liberation. "VEXLO-fixed", the text window's: DejaVu Sans Mono from fonts-dejavu-core,
// else Liberation Mono. When none of a name's faces is installed it falls through to the
// system's default face.
constexpr char KIT_FONT_RULE[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="pattern">
    <test name="family"><string>VEXLO-font</string></test>
    <edit name="family" mode="prepend_first" binding="strong">
      <string>Liberation Sans Narrow</string>
    </edit>
  </match>
  <match target="pattern">
    <test name="family"><string>VEXLO-fixed</string></test>
    <edit name="family" mode="prepend_first" binding="strong">
      <string>DejaVu Sans Mono</string>
      <string>Liberation Mono</string>
    </edit>
  </match>
</fontconfig>
)";

// The system's configuration and fonts plus the kit's rules; null when fontconfig cannot start.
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

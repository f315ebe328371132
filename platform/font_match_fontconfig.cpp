// Face files through fontconfig, as the desktop resolves family names: the system's configuration
// plus the kit's own rules for its font names.
#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "platform/font.h"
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
    <test name="family"><string>)" FONT_KIT_FAMILY R"(</string></test>
    <edit name="family" mode="prepend_first" binding="strong">
      <string>Liberation Sans Narrow</string>
    </edit>
  </match>
  <match target="pattern">
    <test name="family"><string>)" FONT_FIXED_FAMILY R"(</string></test>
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

// The file and face index of a pattern fontconfig gave; false when it names none.
bool pattern_file(FcPattern* pattern, FontFile* file) {
  FcChar8* path = nullptr;
  if (FcPatternGetString(pattern, FC_FILE, 0, &path) != FcResultMatch || path == nullptr)
    return false;
  file->path = reinterpret_cast<const char*>(path);
  if (FcPatternGetInteger(pattern, FC_INDEX, 0, &file->index) != FcResultMatch) file->index = 0;
  return true;
}

}  // namespace

std::vector<FontFile> font_match_files(const char* family) {
  std::vector<FontFile> files;
  FcConfig* config = kit_config();
  if (config == nullptr) return files;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return files;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // The match first, as every lookup picks it; then the sorted list, for a match that is damaged.
  if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
    FontFile file;
    if (pattern_file(match, &file)) files.push_back(file);
    FcPatternDestroy(match);
  }
  if (FcFontSet* sorted = FcFontSort(config, pattern, FcTrue, nullptr, &result)) {
    for (int i = 0; i < sorted->nfont; ++i) {
      FontFile file;
      if (!pattern_file(sorted->fonts[i], &file)) continue;
      const bool listed = std::any_of(files.begin(), files.end(), [&](const FontFile& f) {
        return f.path == file.path && f.index == file.index;
      });
      if (!listed) files.push_back(file);
    }
    FcFontSetDestroy(sorted);
  }
  FcPatternDestroy(pattern);
  return files;
}

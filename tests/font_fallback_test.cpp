// Without the narrow face, "VEXLO-font" falls back to the system's default face. A program of its
// own: the font cache lives for the process, so the fonts it sees are set before the first text.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/font.h"

namespace {

// The family and file that a configuration resolves for a name.
struct Resolved {
  std::string family, file;
};

Resolved resolve(FcConfig* config, const char* name) {
  Resolved out;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return out;
  FcChar8* value = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
    out.family = reinterpret_cast<const char*>(value);
  if (FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
    out.file = reinterpret_cast<const char*>(value);
  FcPatternDestroy(match);
  return out;
}

TEST(FontFallback, WithoutTheNarrowFaceTheKitFaceIsTheSystemDefault) {
  // A system whose only fonts are those in the directory of its default face.
  FcConfig* system = FcInitLoadConfigAndFonts();
  ASSERT_NE(system, nullptr);
  const Resolved sans = resolve(system, "sans-serif");
  FcConfigDestroy(system);
  ASSERT_FALSE(sans.file.empty());
  const std::filesystem::path dir = std::filesystem::path(sans.file).parent_path();
  if (std::filesystem::exists(dir / "LiberationSansNarrow-Regular.ttf"))
    GTEST_SKIP() << "the default face " << sans.family
                 << " shares its directory with the narrow face";

  char work[] = "/tmp/zk-font-fallback-XXXXXX";
  ASSERT_NE(mkdtemp(work), nullptr);
  const std::filesystem::path conf = std::filesystem::path(work) / "fonts.conf";
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" << dir.string()
                      << "</dir>\n  <cachedir>" << work << "/cache</cachedir>\n"
                      << "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
                      << "</fontconfig>\n";
  ASSERT_EQ(setenv("FONTCONFIG_FILE", conf.c_str(), 1), 0);

  FcConfig* reduced = FcInitLoadConfigAndFonts();
  ASSERT_NE(reduced, nullptr);
  const std::string expected = resolve(reduced, "sans-serif").family;
  FcConfigDestroy(reduced);

  const std::string kit = font_family_name(FONT_FACE_KIT);
  RecordProperty("fallback_face", kit);
  EXPECT_EQ(kit, expected);
  EXPECT_EQ(kit, sans.family);
  EXPECT_GT(font_text_width(FONT_FACE_KIT, 12, "Resume", 6), 0);
  std::filesystem::remove_all(work);
}

}  // namespace

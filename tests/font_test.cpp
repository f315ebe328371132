// Fonts: the metrics of the kit's and the text window's faces, and how glyphs are drawn.
#include "platform/font.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/surface.h"

namespace {

TEST(Font, CellHeightIsAscentPlusDescentALittleMoreThanTheSize) {
  for (FontFace face : {FONT_FACE_KIT, FONT_FACE_FIXED}) {
    for (int size : {8, 11, 16, 40, 127}) {
      SCOPED_TRACE(testing::Message() << "face " << face << " size " << size);
      const FontMetrics m = font_metrics(face, size);
      EXPECT_GT(m.ascent, 0);
      EXPECT_GE(m.descent, 0);
      EXPECT_EQ(m.height, m.ascent + m.descent);
      EXPECT_GE(m.height, size);
      EXPECT_LE(m.height, size * 3 / 2 + 1);
      EXPECT_GE(m.external_leading, 0);
    }
  }
}

TEST(Font, MetricsGrowWithTheSize) {
  EXPECT_LT(font_metrics(FONT_FACE_KIT, 10).height, font_metrics(FONT_FACE_KIT, 20).height);
  EXPECT_LT(font_metrics(FONT_FACE_KIT, 20).height, font_metrics(FONT_FACE_KIT, 100).height);
}

TEST(Font, SizeZeroIsTheDefaultSize) {
  const FontMetrics zero = font_metrics(FONT_FACE_KIT, 0);
  const FontMetrics by_default = font_metrics(FONT_FACE_KIT, FONT_DEFAULT_PIXEL_SIZE);
  EXPECT_EQ(zero.ascent, by_default.ascent);
  EXPECT_EQ(zero.height, by_default.height);
  EXPECT_EQ(font_text_width(FONT_FACE_KIT, 0, "Wide", 4),
            font_text_width(FONT_FACE_KIT, FONT_DEFAULT_PIXEL_SIZE, "Wide", 4));
}

// The family fontconfig itself resolves for a name.
std::string fontconfig_family(const char* name) {
  FcInit();
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::string family;
  FcChar8* value = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
    family = reinterpret_cast<const char*>(value);
  if (match != nullptr) FcPatternDestroy(match);
  return family;
}

// The kit's rules live in its own configuration: named faces for the kit and the text window,
// and the system's answer for the kit's names unchanged.
TEST(Font, KitFacesAreNamedFacesByTheKitsOwnRulesLeavingTheSystemsAnswerAlone) {
  const std::string kit = font_family_name(FONT_FACE_KIT);
  const std::string fixed = font_family_name(FONT_FACE_FIXED);
  RecordProperty("kit_face", kit);
  RecordProperty("fixed_face", fixed);
  EXPECT_EQ(kit, "Liberation Sans Narrow");
  EXPECT_EQ(fixed, "DejaVu Sans Mono");
  EXPECT_EQ(fontconfig_family("VEXLO-font"), fontconfig_family("sans-serif"));
  EXPECT_EQ(fontconfig_family("VEXLO-fixed"), fontconfig_family("sans-serif"));
}

// Liberation Sans Narrow's metrics: its Windows ascent and descent (1888 and 431 units of 2048)
// scaled and rounded one by one, and advance widths as FreeType hints them.
TEST(Font, KitFaceMetricsAtTheGamesSizes) {
  struct Case {
    int size, ascent, descent;
    const char* text;
    int64_t width;
  };
  const Case cases[] = {
      {11, 10, 2, "Scenery", 34}, {12, 11, 3, "Change Enemy", 65}, {15, 14, 3, "PLAY GAME", 70},
      {20, 18, 4, "Z", 10},       {30, 28, 6, "GAME OVER", 148},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size);
    const FontMetrics m = font_metrics(FONT_FACE_KIT, c.size);
    EXPECT_EQ(m.ascent, c.ascent);
    EXPECT_EQ(m.descent, c.descent);
    EXPECT_EQ(m.height, c.ascent + c.descent);
    EXPECT_EQ(font_text_width(FONT_FACE_KIT, c.size, c.text, std::strlen(c.text)), c.width)
        << c.text;
  }
}

TEST(Font, FixedFaceAdvancesEveryCharacterAlike) {
  const int64_t one = font_text_width(FONT_FACE_FIXED, FONT_FIXED_PIXEL_SIZE, "M", 1);
  ASSERT_GT(one, 0);
  for (const char* s : {"i", "W", ".", " "})
    EXPECT_EQ(font_text_width(FONT_FACE_FIXED, FONT_FIXED_PIXEL_SIZE, s, 1), one) << s;
}

TEST(Font, TextWidthIsTheSumOfAdvances) {
  const int64_t a = font_text_width(FONT_FACE_KIT, 20, "A", 1);
  const int64_t b = font_text_width(FONT_FACE_KIT, 20, "B", 1);
  EXPECT_GT(a, 0);
  EXPECT_EQ(font_text_width(FONT_FACE_KIT, 20, "AB", 2), a + b);
  EXPECT_EQ(font_text_width(FONT_FACE_KIT, 20, "AB", 0), 0);
}

constexpr uint32_t BACKGROUND = 0x204060;

struct Changed {
  int count = 0;
  int partial = 0;  // blended: neither the background nor the text colour
  int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
};

Changed changed_pixels(const Surface& s, uint32_t colour) {
  Changed c;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const uint32_t p = s.pixels[static_cast<size_t>(y) * s.width + x];
      if (p == BACKGROUND) continue;
      ++c.count;
      if (p != colour) ++c.partial;
      c.left = std::min(c.left, x);
      c.right = std::max(c.right, x);
      c.top = std::min(c.top, y);
      c.bottom = std::max(c.bottom, y);
    }
  return c;
}

TEST(Font, GlyphBlendsOnlyInsideItsCell) {
  Surface s;
  surface_init(s, 120, 80, BACKGROUND);
  const int size = 24;
  const FontMetrics m = font_metrics(FONT_FACE_KIT, size);
  const int64_t advance = font_text_width(FONT_FACE_KIT, size, "H", 1);
  font_draw_text(s, FONT_FACE_KIT, size, 0xffffff, 30, 20, "H", 1);
  const Changed c = changed_pixels(s, 0xffffff);
  EXPECT_GT(c.count, 0);
  EXPECT_GT(c.partial, 0) << "coverage is anti-aliased";
  EXPECT_GE(c.left, 30);
  EXPECT_LT(c.right, 30 + advance);
  EXPECT_GE(c.top, 20);
  EXPECT_LT(c.bottom, 20 + m.height);
  // The baseline is ascent rows below the top: "H" sits right on it.
  EXPECT_EQ(c.bottom, 20 + m.ascent - 1);
}

TEST(Font, Latin1BytesAreCharacters) {
  Surface plain, accented;
  surface_init(plain, 60, 60, BACKGROUND);
  surface_init(accented, 60, 60, BACKGROUND);
  font_draw_text(plain, FONT_FACE_KIT, 30, 0xffffff, 10, 10, "e", 1);
  font_draw_text(accented, FONT_FACE_KIT, 30, 0xffffff, 10, 10, "\xe9", 1);  // e acute
  const Changed e = changed_pixels(plain, 0xffffff);
  const Changed e_acute = changed_pixels(accented, 0xffffff);
  EXPECT_GT(e_acute.count, e.count);
  EXPECT_LT(e_acute.top, e.top) << "the accent stands above the letter";
  EXPECT_EQ(e_acute.bottom, e.bottom);
}

TEST(Font, TextIsClippedToTheSurface) {
  struct Place {
    int64_t x, top;
  };
  const Place places[] = {{-10, -10},         {50, 50},           {-1, 55},
                          {INT64_MIN / 2, 0}, {INT64_MAX / 2, 0}, {0, INT64_MIN / 2},
                          {0, INT64_MAX / 2}};
  for (const Place& p : places) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.top);
    Surface s;
    surface_init(s, 60, 60, BACKGROUND);
    const std::string text(200, 'W');
    font_draw_text(s, FONT_FACE_KIT, 40, 0xffffff, p.x, p.top, text.data(), text.size());
    EXPECT_EQ(s.pixels.size(), 3600u);
  }
}

// A text window may be wider than a clip's tile mask reaches (64 tiles): its far columns are drawn
// as any others.
TEST(Font, GlyphBeyondATileMasksWidthIsDrawnOnAWideSurface) {
  Surface s;
  surface_init(s, 1400, 60, BACKGROUND);
  font_draw_text(s, FONT_FACE_KIT, 24, 0xffffff, 1300, 10, "H", 1);
  const Changed c = changed_pixels(s, 0xffffff);
  EXPECT_GT(c.count, 0);
  EXPECT_GE(c.left, 1300);
}

TEST(Font, TextOnABlankSurfaceDrawsNothingAndDoesNotCrash) {
  Surface empty;
  font_draw_text(empty, FONT_FACE_KIT, 20, 0xffffff, 0, 0, "abc", 3);
  EXPECT_TRUE(empty.pixels.empty());
}

// A text that starts far left of the surface draws what the characters near its edge draw: the
// characters skipped on the way there move the pen as drawing them would (in both encodings, across
// the runs in which the skipping checks whether the rest can reach the surface at all).
TEST(Font, TextStartingFarLeftDrawsWhatItsLastCharactersDraw) {
  struct Case {
    const char* name;
    bool utf8;
    std::string character;  // the lead's repeated character
    size_t lead;
  };
  const Case cases[] = {
      {"latin-1, a few", false, "W", 12},
      {"latin-1, past a run", false, "W", 1500},
      {"latin-1, many", false, "\xe9", 100000},
      {"utf-8, a few", true, "\xc3\x89", 12},
      {"utf-8, past a run", true, "\xc3\x89", 3000},
  };
  const int size = 20;
  const size_t kept = 10;  // characters drawn in both: more than a glyph's reach
  const std::string tail = "Hi \xc3\xa9!";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string lead;
    for (size_t i = 0; i < c.lead; ++i) lead += c.character;
    const std::string last = lead.substr(lead.size() - kept * c.character.size());
    const auto width = [&](const std::string& t) {
      return c.utf8 ? font_utf8_width(FONT_FACE_KIT, size, t.data(), t.size())
                    : font_text_width(FONT_FACE_KIT, size, t.data(), t.size());
    };
    const auto draw = [&](Surface& s, int64_t x, const std::string& t) {
      if (c.utf8)
        font_draw_utf8(s, FONT_FACE_KIT, size, 0xffffff, x, 10, t.data(), t.size());
      else
        font_draw_text(s, FONT_FACE_KIT, size, 0xffffff, x, 10, t.data(), t.size());
    };
    Surface whole, near;
    surface_init(whole, 120, 60, BACKGROUND);
    surface_init(near, 120, 60, BACKGROUND);
    draw(whole, 7 - width(lead), lead + tail);
    draw(near, 7 - width(last), last + tail);
    EXPECT_GT(changed_pixels(whole, 0xffffff).count, 0);
    EXPECT_TRUE(whole.pixels == near.pixels);
    if (!c.utf8) {
      const std::string text = lead + tail;
      const std::string shown = last + tail;
      const FontInkBox a =
          font_ink_box(whole, FONT_FACE_KIT, size, 7 - width(lead), 10, text.data(), text.size());
      const FontInkBox b =
          font_ink_box(near, FONT_FACE_KIT, size, 7 - width(last), 10, shown.data(), shown.size());
      EXPECT_EQ(a.left, b.left);
      EXPECT_EQ(a.right, b.right);
      EXPECT_EQ(a.top, b.top);
      EXPECT_EQ(a.bottom, b.bottom);
    }
  }
}

}  // namespace

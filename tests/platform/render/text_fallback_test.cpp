// Names in scripts DejaVu lacks: drawn with the fallback font on DejaVu's baseline, wrapped and
// aligned like any text, while texts DejaVu covers come out exactly as SDL_ttf alone draws them;
// without the fallback font the game logs it once and keeps drawing.
#include "render_fixture.h"

#include "platform/render/text_renderer.h"
#include "platform/render/ui_renderer.h"
#include "platform/ui/graphics.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace axle::test {
namespace {

using RenderText = RenderFixture;

constexpr const char* kDejaVu = "DejaVuSans.ttf";
constexpr const char* kHan = "DroidSansFallbackFull.ttf";
constexpr const char* kHangul = "DroidSansFallback.ttf";
constexpr const char* kEmoji = "Symbola_hint.ttf";

int alpha(const Picture& p, int x, int y) {
  return p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4 + 3];
}

long ink(const Picture& p, int x0 = 0, int x1 = -1, int y0 = 0, int y1 = -1) {
  long sum = 0;
  for (int y = y0; y < (y1 < 0 ? p.height : y1); ++y)
    for (int x = x0; x < (x1 < 0 ? p.width : x1); ++x) sum += alpha(p, x, y);
  return sum;
}

// The box around the clearly inked pixels of a part of the picture; left > right when blank.
struct Extent {
  int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
};
Extent extent(const Picture& p, int x0, int x1, int y0, int y1) {
  Extent e;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (alpha(p, x, y) > 96) {
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.top = std::min(e.top, y);
        e.bottom = std::max(e.bottom, y);
      }
  return e;
}

bool same_columns(const Picture& a, const Picture& b, int columns) {
  if (a.height != b.height || a.width < columns || b.width < columns) return false;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < columns; ++x)
      if (alpha(a, x, y) != alpha(b, x, y)) return false;
  return true;
}

std::unique_ptr<TextRenderer> without_fallback() {
  setenv("AXLE_FALLBACK_FONT_DIR", "/nonexistent-fallback", 1);
  auto text = std::make_unique<TextRenderer>();
  unsetenv("AXLE_FALLBACK_FONT_DIR");
  return text;
}

TEST_F(RenderText, NamesInOtherScriptsDrawWithTheFallbackOnTheSameBaseline) {
  TextRenderer& text = render->ui_renderer().text();
  ASSERT_TRUE(text.has_fallback()) << "install fonts-droid-fallback";
  const auto boxes = without_fallback();
  struct Case {
    const char* name;
    std::string latin;  // the DejaVu part in front of the rest
    std::vector<TextRun> runs;
    int below_baseline = 3;  // how far its ink may reach under the Latin baseline, pixels
  };
  const Case cases[] = {
      {"山田 太郎", "", {{"山田", kHan}, {" ", kDejaVu}, {"太郎", kHan}}},
      {"Zoë 山田", "Zoë ", {{"Zoë ", kDejaVu}, {"山田", kHan}}},
      {"김민준", "", {{"김민준", kHangul}}},  // the first fallback has almost no Hangul
      {"Ωμέγα 王さま", "Ωμέγα ", {{"Ωμέγα ", kDejaVu}, {"王さま", kHan}}},
      // Emoji the name field takes; a car's wheels reach down like a descender.
      {"Zoë \U0001F697\U0001F3C1", "Zoë ", {{"Zoë ", kDejaVu}, {"\U0001F697\U0001F3C1", kEmoji}}, 8},
  };
  const float line = 40.0f;
  const Picture zo = text.picture("", line, "Zo", 0, TextLineAlign::Left);
  const Extent latin_ink = extent(zo, 0, zo.width, 0, zo.height);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text.runs("", c.name), c.runs);
    const Picture p = text.picture("", line, c.name, 0, TextLineAlign::Left);
    const Picture box = boxes->picture("", line, c.name, 0, TextLineAlign::Left);
    ASSERT_FALSE(p.empty());
    // DejaVu's empty boxes are what the text looks like without the fallback.
    EXPECT_TRUE(p.width != box.width || p.rgba != box.rgba) << "drawn as boxes";
    // The name takes a DejaVu line's height, so it fits where a Latin name does.
    EXPECT_EQ(p.height, zo.height);
    int from = 0;
    if (!c.latin.empty()) {
      const Picture latin = text.picture("", line, c.latin, 0, TextLineAlign::Left);
      from = latin.width;
      // The DejaVu part is drawn just as it is on its own.
      const std::string trimmed = c.latin.substr(0, c.latin.size() - 1);
      const Picture alone = text.picture("", line, trimmed, 0, TextLineAlign::Left);
      EXPECT_TRUE(same_columns(p, alone, alone.width));
    }
    // Full-width glyphs with ink, standing on the Latin baseline.
    const Extent cjk = extent(p, from, p.width, 0, p.height);
    ASSERT_LE(cjk.left, cjk.right) << "no ink after the Latin part";
    EXPECT_GT(ink(p, from, p.width), 255L * 40 * (p.width - from) / 10);
    EXPECT_NEAR(cjk.bottom, latin_ink.bottom, c.below_baseline);
    EXPECT_LT(cjk.top, latin_ink.top + 4);
  }
}

TEST_F(RenderText, TextsDejaVuCoversDrawExactlyAsSdlTtfDrawsThem) {
  TextRenderer& text = render->ui_renderer().text();
  ASSERT_TRUE(text.has_fallback());
  ASSERT_EQ(TTF_Init(), 0);
  struct Case {
    const char* font;
    float line;
    const char* text;
    int wrap;
    TextLineAlign align;
  };
  const Case cases[] = {
      {"", 24.0f, "Level 12", 0, TextLineAlign::Left},
      {"", 20.0f, "Press the pedal to start the engine", 90, TextLineAlign::Centre},
      {"bold", 30.0f, "Zoë Ångström", 0, TextLineAlign::Right},
      {"", 22.0f, "Ωμέγα Дмитрий\nİstanbul", 0, TextLineAlign::Right},
      {"mono", 18.0f, "Coins: 1 250", 60, TextLineAlign::Left},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (const TextRun& run : text.runs(c.font, c.text))
      EXPECT_EQ(run.font, TextRenderer::font_file(c.font).filename()) << run.text;
    const std::string file = TextRenderer::font_file(c.font).string();
    TTF_Font* sizing = TTF_OpenFont(file.c_str(), 100);
    ASSERT_NE(sizing, nullptr) << file;
    const int points = static_cast<int>(std::lround(c.line * 100.0f / TTF_FontLineSkip(sizing)));
    TTF_CloseFont(sizing);
    TTF_Font* f = TTF_OpenFont(file.c_str(), points);
    ASSERT_NE(f, nullptr);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    TTF_SetFontWrappedAlign(f, c.align == TextLineAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                               : c.align == TextLineAlign::Centre ? TTF_WRAPPED_ALIGN_CENTER
                                                                  : TTF_WRAPPED_ALIGN_RIGHT);
    SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(f, c.text, SDL_Color{255, 255, 255, 255}, c.wrap);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    Picture expected{rgba->w, rgba->h, {}};
    for (int y = 0; y < rgba->h; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
      expected.rgba.insert(expected.rgba.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(drawn);
    TTF_CloseFont(f);

    const Picture p = text.picture(c.font, c.line, c.text, c.wrap, c.align);
    EXPECT_EQ(p.width, expected.width);
    EXPECT_EQ(p.height, expected.height);
    EXPECT_TRUE(p.rgba == expected.rgba) << "pixels differ";
    EXPECT_EQ(text.render(c.font, c.line, c.text, c.wrap, c.align).size, glm::ivec2(p.width, p.height));
  }
  TTF_Quit();
}

TEST_F(RenderText, LongMixedTextsWrapWithinTheWidthAndKeepTheirLineAlignment) {
  TextRenderer& text = render->ui_renderer().text();
  ASSERT_TRUE(text.has_fallback());
  const float line = 24.0f;
  const int wrap = 170;
  const int skip = text.picture("", line, "Zo", 0, TextLineAlign::Left).height;
  struct Case {
    const char* text;
    int min_lines, max_lines;
  };
  const Case cases[] = {
      {"Zoë 山田 races the 赤い車 past 東京タワー to the finish line", 3, 5},
      {"山田太郎は東京から大阪まで赤い車で走りました", 2, 3},  // no spaces at all
      {"Zoë 山田太郎は東京から大阪まで", 2, 2},                // Japanese fills up the line after a word
      {"Supercalifragilisticexpialidocious山田", 2, 3},        // one word wider than the line
      {"Zoë\n山田 太郎", 2, 2},
  };
  for (const Case& c : cases) {
    for (const TextLineAlign align : {TextLineAlign::Left, TextLineAlign::Centre, TextLineAlign::Right}) {
      SCOPED_TRACE(std::string(c.text) + " align " + std::to_string(static_cast<int>(align)));
      const Picture p = text.picture("", line, c.text, wrap, align);
      ASSERT_FALSE(p.empty());
      EXPECT_LE(p.width, wrap);
      const int lines = (p.height + skip / 2) / skip;
      EXPECT_GE(lines, c.min_lines);
      EXPECT_LE(lines, c.max_lines);
      EXPECT_EQ(p.height, lines * skip);
      for (int l = 0; l < lines; ++l) {
        SCOPED_TRACE("line " + std::to_string(l));
        const Extent e = extent(p, 0, p.width, l * skip, (l + 1) * skip);
        ASSERT_LE(e.left, e.right) << "an empty line";
        // Glyphs keep a little room at their sides (a CJK character a fifth of its width).
        const int side = 6;
        if (align == TextLineAlign::Left) {
          EXPECT_LE(e.left, side);
        } else if (align == TextLineAlign::Right) {
          EXPECT_GE(e.right, p.width - 1 - side);
        } else {
          EXPECT_NEAR(e.left, p.width - 1 - e.right, side);
        }
      }
      // Nothing lost or drawn twice in the breaking: the ink of the one-line picture.
      const Picture whole = text.picture("", line, c.text, 0, align);
      EXPECT_NEAR(static_cast<double>(ink(p)), static_cast<double>(ink(whole)),
                  0.03 * static_cast<double>(ink(whole)));
    }
  }
}

// A text longer than its box keeps to it: cut after the last character that leaves room for an
// ellipsis, whatever its length or script; a text that fits is left alone.
TEST_F(RenderText, TextsLongerThanTheirBoxEndInAnEllipsisInsideIt) {
  TextRenderer& text = render->ui_renderer().text();
  // s again and again, to at least n bytes.
  const auto repeat = [](const std::string& s, std::size_t n) {
    std::string out;
    while (out.size() < n) out += s;
    return out;
  };
  const std::string ellipsis = "\u2026";
  const int box = 430;
  struct Case {
    std::string text;
    bool fits;
  };
  const Case cases[] = {
      {"Dmitri", true},
      {repeat("Maximilian ", 60), false},
      {repeat("Bartholomew-", 400), false},
      {repeat("Zoë", 10000), false},
      {repeat("山田太郎", 400), false},
      {repeat("\U0001F697", 200), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 24) + " (" + std::to_string(c.text.size()) + " bytes)");
    const std::string& fitted = text.fit("bold", 26.0f, c.text, 0, box, 52);
    if (c.fits) {
      EXPECT_EQ(fitted, c.text);
      continue;
    }
    ASSERT_GE(fitted.size(), ellipsis.size());
    EXPECT_EQ(fitted.substr(fitted.size() - ellipsis.size()), ellipsis);
    EXPECT_EQ(c.text.rfind(fitted.substr(0, fitted.size() - ellipsis.size()), 0), 0u) << "not a prefix";
    const Picture p = text.picture("bold", 26.0f, fitted, 0, TextLineAlign::Left);
    EXPECT_LE(p.width, box);
    EXPECT_GT(p.width, box - 80) << "cut far too short";
  }
  // Wrapping: as many lines as the box is high, the last one ending in the ellipsis.
  const std::string story = repeat("The red car races past the lamps to the finish. ", 1000);
  const int skip = text.picture("", 24.0f, "Zo", 0, TextLineAlign::Left).height;
  const std::string& two = text.fit("", 24.0f, story, 300, 300, 2 * skip + 4);
  const Picture p = text.picture("", 24.0f, two, 300, TextLineAlign::Left);
  EXPECT_EQ(p.height, 2 * skip);
  EXPECT_EQ(two.substr(two.size() - ellipsis.size()), ellipsis);
}

TEST_F(RenderText, AMissingFallbackFontLogsOnceAndTheLatinStillDraws) {
  const auto text = without_fallback();
  EXPECT_FALSE(text->has_fallback());
  const Picture mixed = text->picture("", 30.0f, "Zoë 山田", 0, TextLineAlign::Left);
  text->picture("", 20.0f, "山田 太郎", 120, TextLineAlign::Centre);
  EXPECT_NE(text->render("", 30.0f, "Zoë 山田", 0, TextLineAlign::Left).texture, 0u);
  const Picture latin = text->picture("", 30.0f, "Zoë", 0, TextLineAlign::Left);
  ASSERT_GT(ink(latin), 0);
  EXPECT_TRUE(same_columns(mixed, latin, latin.width));
  EXPECT_GT(mixed.width, latin.width);
  for (const TextRun& run : text->runs("", "Zoë 山田 김")) EXPECT_EQ(run.font, kDejaVu) << run.text;
  int errors = 0;
  for (const auto& l : log::lines()) {
    if (l.level != log::Level::Error) continue;
    ++errors;
    EXPECT_NE(l.text.find(std::string("/nonexistent-fallback/") + kHan), std::string::npos) << l.text;
  }
  EXPECT_EQ(errors, 1);
}

// Before a text is cut it is drawn smaller: a word a little too wide for its box shrinks to the
// largest size at which it fits whole; one that cannot fit even at the smallest size allowed is
// drawn at that size and cut; one that fits keeps its size.
TEST_F(RenderText, ATextTooLargeForItsBoxShrinksBeforeItIsCut) {
  TextRenderer& text = render->ui_renderer().text();
  const int box = 172, high = 80;
  const int wide = text.picture("bold", 40.0f, "GameOver!", 0, TextLineAlign::Left).width;
  ASSERT_GT(wide, box) << "the case needs a word too wide at 40";
  const TextRenderer::Fit& shrunk = text.shrink_to_fit("bold", 40.0f, 24.0f, "GameOver!", 0, box, high);
  EXPECT_EQ(shrunk.text, "GameOver!");
  EXPECT_LT(shrunk.line_pixels, 40.0f);
  EXPECT_LE(text.picture("bold", shrunk.line_pixels, "GameOver!", 0, TextLineAlign::Left).width, box);
  EXPECT_GT(text.picture("bold", shrunk.line_pixels + 1.0f, "GameOver!", 0, TextLineAlign::Left).width, box)
      << "not the largest size that fits";

  const TextRenderer::Fit& cut = text.shrink_to_fit("bold", 40.0f, 30.0f, "GameOver! GameOver!", 0, box, high);
  EXPECT_EQ(cut.line_pixels, 30.0f);
  EXPECT_EQ(cut.text.substr(cut.text.size() - 3), "\u2026");

  const TextRenderer::Fit& kept = text.shrink_to_fit("bold", 40.0f, 20.0f, "0 : 36", 0, box, high);
  EXPECT_EQ(kept.line_pixels, 40.0f);
  EXPECT_EQ(kept.text, "0 : 36");

  // A wrapping box tall enough for two lines: the wrap would break the word in two, so the
  // word is drawn smaller instead, on one line.
  const TextRenderer::Fit& word = text.shrink_to_fit("bold", 40.0f, 20.0f, "GameOver!", box, box, high * 2);
  EXPECT_EQ(word.text, "GameOver!");
  EXPECT_LE(text.picture("bold", word.line_pixels, "GameOver!", 0, TextLineAlign::Left).width, box);
}

// Larger text for a player who asks grows as far as its box lets it: a word that fits its box
// at its own size is never cut at a larger text scale, only drawn at the largest size that fits.
TEST_F(RenderText, LargerTextGrowsAsFarAsItsBoxLetsIt) {
  TextRenderer& renderer = render->ui_renderer().text();
  Text& t = engine.create_object("Label").add<Text>("GameOver!");
  t.font = "bold";
  t.font_size = 40.0f;
  const float wide = static_cast<float>(renderer.picture("bold", 40.0f, t.text, 0, TextLineAlign::Left).width);
  const ScreenRect box{{0.0f, 0.0f}, {wide + 12.0f, 100.0f}};
  for (float scale : {1.0f, 1.25f, 1.5f}) {
    SCOPED_TRACE(scale);
    const TextRenderer::Fit& shown = fit_text(renderer, t, box, 1.0f, scale);
    EXPECT_EQ(shown.text, t.text);
    EXPECT_GE(shown.line_pixels, 40.0f);
    EXPECT_LE(shown.line_pixels, 40.0f * scale);
  }
  // Where the box has room, it is drawn at the full scale.
  EXPECT_EQ(fit_text(renderer, t, {{0.0f, 0.0f}, {wide * 2.0f, 100.0f}}, 1.0f, 1.5f).line_pixels, 60.0f);
}

}  // namespace
}  // namespace axle::test

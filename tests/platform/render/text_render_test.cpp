// Text pictures from SDL_ttf: the line height sets the size, the wrap width breaks lines,
// an unknown font name falls back to the default with one error line, and a missing font
// file stops the start with its path.
#include "render_fixture.h"

#include "platform/render/text_renderer.h"
#include "platform/render/ui_renderer.h"

#include <cstdlib>

namespace axle::test {
namespace {

using RenderText = RenderFixture;

TEST_F(RenderText, LineHeightSetsTheSizeAndTheWrapWidthBreaksLines) {
  TextRenderer& text = render->ui_renderer().text();
  const TextImage small = text.render("", 20.0f, "Level 12", 0, TextLineAlign::Left);
  const glm::ivec2 small_size = small.size;
  const TextImage large = text.render("", 40.0f, "Level 12", 0, TextLineAlign::Left);
  ASSERT_NE(small.texture, 0u);
  EXPECT_NEAR(small_size.y, 20, 2);
  EXPECT_NEAR(large.size.y, 40, 3);
  EXPECT_NEAR(large.size.x, 2 * small_size.x, 4);
  // Broken at half its width, the line becomes two.
  const TextImage wrapped = text.render("", 20.0f, "Level 12", small_size.x * 2 / 3, TextLineAlign::Left);
  EXPECT_GE(wrapped.size.y, 2 * small_size.y - 2);
  // A line break counts without wrapping too; bold is wider than regular.
  EXPECT_GE(text.render("", 20.0f, "Level\n12", 0, TextLineAlign::Left).size.y, 2 * small_size.y - 2);
  EXPECT_GT(text.render("bold", 20.0f, "Level 12", 0, TextLineAlign::Left).size.x, small_size.x);
  EXPECT_EQ(text.render("", 20.0f, "", 0, TextLineAlign::Left).texture, 0u);
}

TEST_F(RenderText, AnUnknownFontFallsBackWithOneErrorLine) {
  TextRenderer& text = render->ui_renderer().text();
  const glm::ivec2 regular = text.render("", 24.0f, "Coins", 0, TextLineAlign::Left).size;
  EXPECT_EQ(text.render("NoSuchFont.ttf", 24.0f, "Coins", 0, TextLineAlign::Left).size, regular);
  text.render("NoSuchFont.ttf", 30.0f, "Coins", 0, TextLineAlign::Left);
  int lines = 0;
  for (const auto& l : log::lines()) lines += l.text.find("NoSuchFont.ttf") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(RenderText, AMissingFontFileStopsTheStartNamingIt) {
  setenv("AXLE_FONT_DIR", "/nonexistent-fonts", 1);
  try {
    TextRenderer text;
    FAIL() << "started without its fonts";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent-fonts/DejaVuSans.ttf"), std::string::npos) << e.what();
  }
  unsetenv("AXLE_FONT_DIR");
}

}  // namespace
}  // namespace axle::test

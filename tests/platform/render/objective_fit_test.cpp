// Every course's objective is shown on the driving level's strip under the top row: drawn in
// the strip's own font, size and width, it must fit the strip's two lines, or the end of the
// lesson is cut off.
#include "render_fixture.h"

#include "platform/render/text_renderer.h"
#include "platform/render/ui_renderer.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace axle::test {
namespace {

using RenderObjectives = RenderFixture;

// The strip's text box in src/level/gameplay_hud.cpp (canvas units, drawn 1:1 at 1280x720).
constexpr float kFontSize = 28.0f;
constexpr int kBoxWidth = 1140;
constexpr int kBoxHeight = 56;

TEST_F(RenderObjectives, EveryCoursesObjectiveFitsTheBanner) {
  const char* assets = std::getenv("AXLE_ASSETS_DIR");
  ASSERT_NE(assets, nullptr);
  TextRenderer& text = render->ui_renderer().text();
  int courses = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(assets) / "courses")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const auto course = nlohmann::json::parse(in);
    const std::string objective = course.at("objective").get<std::string>();
    const Picture p = text.picture("bold", kFontSize, objective, kBoxWidth, TextLineAlign::Left);
    EXPECT_LE(p.height, kBoxHeight) << entry.path().parent_path().filename().string() << "/"
                                    << entry.path().filename().string() << ": \"" << objective << "\" takes "
                                    << p.height << " px";
    // The test course is not a level; its objective is shown on the banner all the same.
    if (entry.path().parent_path().filename() != "courses") ++courses;
  }
  EXPECT_EQ(courses, 75);
}

}  // namespace
}  // namespace axle::test

// The texture registry: a picture to be painted later costs nothing until it is first asked
// for, is then the picture generate() would have made, and gives way to one added under its name.
#include "platform/fx/texture.h"

#include <gtest/gtest.h>

namespace axle {
namespace {

TEST(FxTextures, APictureToBePaintedLaterIsPaintedWhenFirstAskedForAndOnlyThen) {
  int painted = 0;
  const auto fn = [&](float u, float v) {
    ++painted;
    return Color{u, v, 0.5f, 1.0f};
  };
  TextureRegistry registry;
  registry.generate_later("sky", 8, 4, fn);
  EXPECT_TRUE(registry.contains("sky"));
  EXPECT_EQ(painted, 0) << "asking whether it is there paints nothing";
  const TexturePtr sky = registry.find("sky");
  ASSERT_TRUE(sky);
  EXPECT_EQ(painted, 32);
  EXPECT_EQ(registry.find("sky"), sky) << "painted once";
  EXPECT_EQ(painted, 32);
  EXPECT_EQ(sky->rgba, registry.generate("now", 8, 4, fn)->rgba) << "the picture generate() makes";

  // A picture added under the name takes the place of one still to be painted.
  registry.generate_later("night", 4, 4, fn);
  const std::uint64_t version = registry.version();
  registry.add({"night", 1, 1, {9, 9, 9, 255}});
  EXPECT_GT(registry.version(), version);
  painted = 0;
  EXPECT_EQ(registry.find("night")->width, 1);
  EXPECT_EQ(painted, 0);
  EXPECT_EQ(registry.size(), 3u);
}

}  // namespace
}  // namespace axle

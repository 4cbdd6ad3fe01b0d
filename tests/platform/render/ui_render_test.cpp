// The UI over the picture: panels in their colours and places, texts as glyphs, fills cut
// where their fraction says, the looks of pressed, disabled and focused buttons, scroll
// views' clipping, sprites keeping their shape, and a layout that follows the window's size.
#include "render_fixture.h"

#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/palette.h"
#include "platform/ui/rect.h"
#include "platform/ui/scroll.h"
#include "platform/ui/ui_system.h"

#include <SDL.h>

namespace axle::test {
namespace {

// The test window is half the canvas's 1280 x 720 design size: a canvas unit is half a pixel.
constexpr float kScale = 0.5f;

class RenderUi : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    if (HasFatalFailure()) return;  // no window: the fixture said why
    ui = &UiSystem::install(engine);
    fx->render_settings().sky->color = kBlack;  // no camera: the UI over black
    canvas = &engine.create_object("Canvas");
    canvas->add<Canvas>();
  }
  /// A rect at (x, y) of size (w, h) in canvas units from the top-left corner.
  SceneObject& box(SceneObject& parent, const char* name, float x, float y, float w, float h) {
    SceneObject& o = engine.create_object(name, &parent);
    o.add<UiRect>().place(Vec2(0.0f), Vec2(0.0f), Vec2(x, y), Vec2(w, h));
    return o;
  }
  Image& panel(float x, float y, float w, float h, const Color& c) { return box(*canvas, "Panel", x, y, w, h).add<Image>(c); }
  /// A camera 5 units before an unlit red box of the size given, at the origin: the world
  /// under the UI.
  SceneObject& red_box_seen(const Vec3& size) {
    SceneObject& eye = engine.create_object("Camera");
    eye.transform().set_position({0, 0, -5});
    eye.add<Camera>().set_main(true);
    MaterialPtr red = make_material(palette::kRed);
    red->unlit = true;
    SceneObject& block = engine.create_object("Block");
    block.add<MeshRenderer>(share(meshes::box(size)), red);
    return block;
  }
  /// The mean colour over a rect given in canvas units (shrunk by a pixel to stay inside).
  static Color mean(const Picture& p, float x, float y, float w, float h) {
    return p.mean(static_cast<int>(x * kScale) + 1, static_cast<int>(y * kScale) + 1,
                  static_cast<int>(w * kScale) - 2, static_cast<int>(h * kScale) - 2);
  }
  /// The brightest pixel in a rect given in canvas units.
  static float brightest(const Picture& p, float x, float y, float w, float h) {
    float best = 0.0f;
    for (int j = static_cast<int>(y * kScale); j < static_cast<int>((y + h) * kScale); ++j)
      for (int i = static_cast<int>(x * kScale); i < static_cast<int>((x + w) * kScale); ++i)
        best = std::max(best, brightness(p.pixel(i, j)));
    return best;
  }

  UiSystem* ui = nullptr;
  SceneObject* canvas = nullptr;
};

TEST_F(RenderUi, PanelsTextsAndFillsShowWhereTheirRectsAre) {
  panel(0, 0, 240, 120, palette::kPanel);                       // top-left corner
  Image& bar = panel(400, 40, 400, 60, palette::kRed);
  bar.fill_direction = FillDirection::LeftToRight;
  bar.set_fill_amount(0.25f);
  Image& dial = panel(900, 40, 120, 120, palette::kGreen);
  dial.fill_direction = FillDirection::Radial;
  dial.set_fill_amount(0.5f);
  SceneObject& label = box(*canvas, "Label", 100, 400, 600, 120);
  Text& text = label.add<Text>("AXLE 123");
  text.font = "bold";
  text.font_size = 80.0f;
  text.color = kWhite;
  const Picture p = frame();
  keep(p, "ui_panels.png");

  EXPECT_TRUE(near_color(mean(p, 0, 0, 240, 120), palette::kPanel));
  EXPECT_TRUE(near_color(mean(p, 260, 0, 100, 120), kBlack));  // nothing beside it
  // A quarter of the bar is filled, from the left.
  EXPECT_TRUE(near_color(mean(p, 400, 40, 100, 60), palette::kRed));
  EXPECT_TRUE(near_color(mean(p, 520, 40, 280, 60), kBlack));
  // Half the dial, clockwise from the top: the right half.
  EXPECT_TRUE(near_color(mean(p, 964, 44, 50, 112), palette::kGreen));
  EXPECT_TRUE(near_color(mean(p, 906, 44, 50, 112), kBlack));
  // The text: white glyphs over black, covering part of its rect, nothing outside it.
  EXPECT_GT(brightest(p, 100, 400, 600, 120), 0.95f);
  const float covered = brightness(mean(p, 100, 400, 600, 120));
  EXPECT_GT(covered, 0.08f);
  EXPECT_LT(covered, 0.6f);
  EXPECT_LT(brightest(p, 100, 540, 600, 100), 0.01f);
  // A longer text wraps onto a second line, lower down, when the rect has room for it; when it
  // has not, the first line ends in an ellipsis and nothing spills out.
  text.text = "AXLE 123 AXLE 123 AXLE 123";
  text.alignment = TextAlign::TopLeft;
  const Picture cut = frame();
  EXPECT_GT(brightest(cut, 100, 400, 600, 100), 0.95f);
  EXPECT_LT(brightest(cut, 100, 522, 600, 80), 0.01f);
  label.get<UiRect>()->size_delta = {600, 240};
  const Picture wrapped = frame();
  EXPECT_GT(brightest(wrapped, 100, 490, 600, 80), 0.95f);
}

TEST_F(RenderUi, ButtonsShowTheirPressedDisabledAndFocusedLooks) {
  SceneObject& o = box(*canvas, "Button", 400, 200, 300, 120);
  o.add<Image>(kWhite);
  Button& button = o.add<Button>();
  const auto face = [&](const Picture& p) { return mean(p, 420, 220, 260, 80); };
  EXPECT_TRUE(near_color(face(frame()), kWhite));

  Input& input = *engine.get<Input>();
  input.pointer_down(550 * kScale, 260 * kScale);
  const Color pressed = face(frame());
  EXPECT_TRUE(near_color(pressed, button.colors.pressed));
  input.pointer_up(550 * kScale, 260 * kScale);
  frame();

  // Disabled: greyed toward kDisabled and faded, the face and what is on it alike, so a red
  // label does not stay red on a disabled button.
  SceneObject& mark = box(o, "Mark", 20, 20, 60, 60);
  mark.add<Image>(palette::kRed);
  button.set_interactable(false);
  const Picture off = frame();
  const auto greyed = [](const Color& c) {
    const float lum = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    const float k = palette::kDisabledMix, a = palette::kDisabledAlpha;
    return Color((lum + (palette::kDisabled.r - lum) * k) * a, (lum + (palette::kDisabled.g - lum) * k) * a,
                 (lum + (palette::kDisabled.b - lum) * k) * a, 1.0f);  // over black
  };
  EXPECT_TRUE(near_color(mean(off, 520, 220, 160, 80), greyed(kWhite)));
  const Color inside = mean(off, 425, 225, 50, 50);
  EXPECT_NEAR(inside.r, inside.g, 0.1f);
  mark.set_active(false);

  button.set_interactable(true);
  ui->set_focus(&button);
  const Picture focused = frame();
  // A white ring just outside the rect, none on the far side of the screen.
  const int left_edge = static_cast<int>(400 * kScale);
  EXPECT_GT(brightness(focused.pixel(left_edge - 1, static_cast<int>(260 * kScale))), 0.9f);
  EXPECT_LT(brightest(focused, 0, 600, 300, 100), 0.01f);
}

// High contrast: a muted text is drawn white and a dark one black, a dark panel darker and
// all but opaque, a bright face as it is, and every usable control gets an edge.
TEST_F(RenderUi, HighContrastPushesTextsAndPanelsApartAndOutlinesControls) {
  panel(0, 0, 1280, 720, palette::kRed);  // what a see-through panel would show
  Image& card = panel(40, 40, 500, 300, Color(0.15f, 0.2f, 0.3f, 0.6f));
  SceneObject& muted = box(card.object(), "Muted", 20, 20, 460, 120);
  Text& muted_text = muted.add<Text>("MMMM");
  muted_text.font = "bold";
  muted_text.font_size = 100.0f;
  muted_text.color = palette::kTextMuted;
  Image& amber = panel(600, 40, 400, 300, palette::kAmber);
  SceneObject& ink = box(amber.object(), "Ink", 20, 20, 360, 120);
  Text& ink_text = ink.add<Text>("MMMM");
  ink_text.font = "bold";
  ink_text.font_size = 100.0f;
  ink_text.color = palette::kNight;
  SceneObject& o = box(*canvas, "Button", 200, 450, 300, 150);
  o.add<Image>(palette::kPanel);
  o.add<Button>();

  const Picture normal = frame();
  ui->high_contrast = true;
  const Picture high = frame();
  keep(high, "ui_high_contrast.png");

  // The panel: darker, and the red behind it hardly shows through.
  const Color before = mean(normal, 40, 200, 500, 100), after = mean(high, 40, 200, 500, 100);
  EXPECT_LT(after.r, before.r * 0.5f);
  EXPECT_LT(brightness(after), brightness(before));
  EXPECT_TRUE(near_color(mean(high, 610, 200, 380, 100), palette::kAmber));  // the bright face as it was
  // The muted letters come out white, the dark ones black.
  EXPECT_LT(brightest(normal, 60, 60, 460, 120), 0.8f);
  EXPECT_GT(brightest(high, 60, 60, 460, 120), 0.97f);
  float darkest = 1.0f;
  for (int j = 70; j < 120; ++j)
    for (int i = 320; i < 480; ++i) darkest = std::min(darkest, brightness(high.pixel(i, j)));
  EXPECT_LT(darkest, 0.02f);
  // The button's edge: white just inside its rect, where the face was slate.
  const int edge_x = static_cast<int>(200 * kScale), mid_y = static_cast<int>(525 * kScale);
  EXPECT_LT(brightness(normal.pixel(edge_x - 1, mid_y)), 0.5f);
  EXPECT_GT(brightness(high.pixel(edge_x - 1, mid_y)), 0.95f);
}

// A menu's opaque backdrop over the whole screen hides the world, which is then not drawn at
// all; a see-through one, a picture or one that leaves a strip uncovered does not.
TEST_F(RenderUi, AnOpaqueFullScreenPanelHidesTheWorldUnderIt) {
  red_box_seen(Vec3(20.0f, 20.0f, 1.0f));
  Image& back = panel(0, 0, 1280, 720, palette::kPanel);
  struct Case {
    const char* what;
    Color color;
    std::string sprite;
    Vec2 size;
    bool hides;
  };
  const Case cases[] = {
      {"opaque", palette::kPanel, "", {1280, 720}, true},
      {"see-through", Color(palette::kPanel.r, palette::kPanel.g, palette::kPanel.b, 0.5f), "", {1280, 720}, false},
      {"a strip uncovered", palette::kPanel, "", {1280, 700}, false},
      {"a picture", palette::kPanel, "white", {1280, 720}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    back.color = c.color;
    back.sprite = c.sprite;
    back.object().get<UiRect>()->size_delta = c.size;
    const Picture p = frame();
    EXPECT_EQ(render->timings().world_hidden, c.hides);
    const Color middle = mean(p, 600, 300, 80, 80);
    if (c.hides) {
      EXPECT_TRUE(near_color(middle, palette::kPanel));
    } else if (c.color.a < 1.0f) {
      EXPECT_GT(middle.r, palette::kPanel.r + 0.2f);  // the red box shows through
    }
  }
}

// Under a dim that lets the world stand still, the world is drawn once, when it comes, and that
// picture is shown while it stays, whatever moves beneath; the UI over it is drawn every frame.
TEST_F(RenderUi, UnderADimThatFreezesItTheWorldIsDrawnOnce) {
  SceneObject& block = red_box_seen(Vec3(2.0f));
  Image& dim = panel(0, 0, 1280, 720, Color(0.0f, 0.0f, 0.0f, 0.5f));
  dim.freezes_world = true;
  Image& card = panel(40, 40, 200, 100, palette::kPanel);
  dim.object().set_active(false);
  const auto red_at = [&](const Picture& p, float x) { return mean(p, x, 330, 60, 60).r > 0.2f; };
  // The block in the middle of the screen; 3 units to the right it shows near the right edge.
  EXPECT_TRUE(red_at(frame(), 610));

  dim.object().set_active(true);
  EXPECT_TRUE(red_at(frame(), 610));
  EXPECT_TRUE(render->timings().world_still);
  block.transform().set_position({3, 0, 0});
  engine.run_frames(1);
  EXPECT_TRUE(render->timings().world_still);
  card.color = palette::kGreen;  // the UI over the still world is drawn as it is now
  Picture p = frame();
  EXPECT_TRUE(red_at(p, 610)) << "the block as it was";
  EXPECT_FALSE(red_at(p, 980));
  EXPECT_TRUE(near_color(mean(p, 40, 40, 200, 100), palette::kGreen));

  dim.object().set_active(false);
  p = frame();
  EXPECT_FALSE(render->timings().world_still);
  EXPECT_FALSE(red_at(p, 610));
  EXPECT_TRUE(red_at(p, 980));
}

TEST_F(RenderUi, ScrollViewsClipTheirContent) {
  SceneObject& view = box(*canvas, "View", 200, 200, 200, 200);
  ScrollView& scroll = view.add<ScrollView>();
  SceneObject& content = box(view, "Content", 0, 0, 600, 600);
  scroll.content = content.get<UiRect>();
  content.add<Image>(palette::kAmber);
  const Picture p = frame();
  EXPECT_TRUE(near_color(mean(p, 200, 200, 200, 200), palette::kAmber));
  EXPECT_TRUE(near_color(mean(p, 420, 200, 160, 200), kBlack));  // content past the view's edge
}

TEST_F(RenderUi, SpritesComeFromTheTextureRegistryAndMayKeepTheirShape) {
  // A picture twice as wide as tall: left half red, right half blue.
  fx->textures().generate("flag", 64, 32, [](float u, float) { return u < 0.5f ? palette::kRed : palette::kBlue; });
  Image& img = panel(100, 100, 400, 400, kWhite);
  img.sprite = "flag";
  img.preserve_aspect = true;
  const Picture p = frame();
  // Fitted: 400 x 200, centred in the square.
  EXPECT_TRUE(near_color(mean(p, 110, 210, 180, 180), palette::kRed));
  EXPECT_TRUE(near_color(mean(p, 310, 210, 180, 180), palette::kBlue));
  EXPECT_TRUE(near_color(mean(p, 110, 110, 380, 80), kBlack));
  // A sprite name nobody registered draws the colour, with one error line.
  img.sprite = "no-such-picture";
  img.color = palette::kGreen;
  EXPECT_TRUE(near_color(mean(frame(), 110, 110, 380, 380), palette::kGreen));
  EXPECT_TRUE(log::contains("no-such-picture", true));
}

TEST_F(RenderUi, TheLayoutFollowsTheWindowSize) {
  panel(0, 0, 240, 120, palette::kPanel);
  frame();
  EXPECT_EQ(engine.get<Input>()->screen_size(), Vec2(kTestWidth, kTestHeight));
  SDL_SetWindowSize(render->window().sdl(), 1280, 720);
  for (int i = 0; i < 10 && render->window().drawable_size().x != 1280; ++i) SDL_Delay(20);
  const Picture p = frame();
  ASSERT_EQ(p.width, 1280);
  EXPECT_EQ(fx->screen_size(), Vec2(1280, 720));
  EXPECT_EQ(engine.get<Input>()->screen_size(), Vec2(1280, 720));
  // At the design size a canvas unit is a pixel.
  EXPECT_TRUE(near_color(p.mean(200, 80, 30, 30), palette::kPanel));
  EXPECT_TRUE(near_color(p.mean(250, 130, 30, 30), kBlack));
}

}  // namespace
}  // namespace axle::test

// The window and what comes through it: closing asks the game to quit, focus pauses and
// resumes it, F11 switches fullscreen, mouse, touch, keys and controllers reach Input by
// their names, screenshots write the picture, and with no display the window refuses in one
// line that points to --headless.
#include "render_fixture.h"

#include "platform/device/vibration.h"
#include "platform/input/input.h"
#include "platform/render/icon.h"
#include "platform/render/sdl_devices.h"
#include "platform/ui/palette.h"
#include "platform/ui/ui_system.h"

#include <SDL.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace axle::test {
namespace {

void push_window_event(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  SDL_PushEvent(&e);
}

void push_key(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}

std::filesystem::path scratch(const char* name) {
  const auto dir = std::filesystem::temp_directory_path() / ("axle-render-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

class WindowEvents : public RenderFixture {};

TEST_F(WindowEvents, ClosingQuitsAndFocusPausesAndResumes) {
  push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  engine.run_frames(1);
  EXPECT_TRUE(engine.application_paused());
  push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  engine.run_frames(1);
  EXPECT_FALSE(engine.application_paused());
  EXPECT_FALSE(engine.quit_requested());
  push_window_event(SDL_WINDOWEVENT_CLOSE);
  engine.run_frames(1);
  EXPECT_TRUE(engine.quit_requested());

  Engine other;
  // A second engine's frames read the same event queue; the application's quit is the
  // other way the player closes the game.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  render->on_devices(other);
  EXPECT_TRUE(other.quit_requested());
}

TEST_F(WindowEvents, F11SwitchesFullscreenBackAndForth) {
  ASSERT_FALSE(render->window().fullscreen());
  push_key(SDL_KEYDOWN, SDLK_F11);
  push_key(SDL_KEYUP, SDLK_F11);
  engine.run_frames(1);
  EXPECT_TRUE(render->window().fullscreen());
  push_key(SDL_KEYDOWN, SDLK_F11);
  engine.run_frames(1);
  EXPECT_FALSE(render->window().fullscreen());
}

TEST_F(WindowEvents, MouseTouchKeysAndControllersReachInputByName) {
  UiSystem::install(engine);
  Input& input = *engine.get<Input>();
  SdlDevices devices(engine, *render);
  SDL_Event e{};

  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 50;
  SDL_PushEvent(&e);
  push_key(SDL_KEYDOWN, SDLK_SPACE);
  push_key(SDL_KEYDOWN, SDLK_LEFT);
  push_key(SDL_KEYDOWN, SDLK_w);
  e = {};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  SDL_PushEvent(&e);
  e = {};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  e.caxis.value = 16384;
  SDL_PushEvent(&e);
  e = {};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "é");
  SDL_PushEvent(&e);
  engine.run_frames(1);

  EXPECT_TRUE(input.pointer_held());
  EXPECT_EQ(input.pointer_position(), Vec2(100, 50));  // the test window's points are its pixels
  for (const char* key : {"space", "left", "w"}) EXPECT_TRUE(input.key_held(key)) << key;
  EXPECT_TRUE(input.button_held("a"));
  EXPECT_NEAR(input.axis("left_x"), 0.5f, 0.01f);
  bool typed = false;
  for (const InputEvent& ev : input.events()) typed = typed || (ev.kind == InputEvent::Kind::Text && ev.name == "é");
  EXPECT_TRUE(typed);

  // Fingers: the first is the primary pointer, a second one the next; the mouse SDL makes up
  // from a touch is not a second press.
  e = {};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 50;
  SDL_PushEvent(&e);
  engine.run_frames(1);
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 41;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  SDL_PushEvent(&e);
  e.tfinger.fingerId = 42;
  e.tfinger.x = 0.75f;
  SDL_PushEvent(&e);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.which = SDL_TOUCH_MOUSEID;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 5;
  e.button.y = 5;
  SDL_PushEvent(&e);
  engine.run_frames(1);
  EXPECT_TRUE(input.pointer_held(0));
  EXPECT_EQ(input.pointer_position(0), Vec2(kTestWidth * 0.5f, kTestHeight * 0.25f));
  EXPECT_TRUE(input.pointer_held(1));
  EXPECT_EQ(input.pointer_position(1), Vec2(kTestWidth * 0.75f, kTestHeight * 0.25f));
  e = {};
  e.type = SDL_FINGERUP;
  e.tfinger.fingerId = 41;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  SDL_PushEvent(&e);
  engine.run_frames(1);
  EXPECT_FALSE(input.pointer_held(0));
  EXPECT_TRUE(input.pointer_held(1));
}

TEST_F(WindowEvents, VibrationWithoutAControllerIsCountedAndHarmless) {
  Vibration& vibration = engine.emplace_system<Vibration>();
  SdlDevices devices(engine, *render);
  EXPECT_FALSE(devices.rumble());
  vibration.vibrate();
  EXPECT_EQ(vibration.count(), 1u);
}

TEST_F(WindowEvents, ScreenshotsWriteThePictureTheFrameShows) {
  fx->render_settings().sky->color = palette::kAmber;
  engine.run_frames(1);
  const Picture shown = render->capture(engine);
  const auto path = scratch("shot.png");
  render->screenshot(engine, path);
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, kTestWidth);
  EXPECT_EQ(h, kTestHeight);
  EXPECT_TRUE(std::equal(shown.rgba.begin(), shown.rgba.end(), data));
  stbi_image_free(data);
  EXPECT_TRUE(near_color(shown.pixel(10, 10), palette::kAmber));
}

// Sets or clears environment variables for one scope.
class ScopedEnv {
 public:
  void clear(const char* name) {
    const char* v = std::getenv(name);
    saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    unsetenv(name);
  }
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(WindowNoDisplay, RefusesInOneLineThatPointsToHeadless) {
  ScopedEnv env;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"}) env.clear(name);
  ASSERT_TRUE(Window::display_problem().has_value());
  try {
    Window window;
    FAIL() << "a window opened without a display";
  } catch (const DisplayError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("--headless"), std::string::npos) << what;
    EXPECT_EQ(what.find('\n'), std::string::npos) << what;
  }
}

TEST(WindowIcon, IsAnAmberRoundedSquareWithATyre) {
  const Texture icon = make_icon(64);
  ASSERT_EQ(icon.width, 64);
  EXPECT_EQ(icon.pixel(0, 0).a, 0.0f);  // rounded corner
  EXPECT_TRUE(near_color(icon.pixel(4, 32), palette::kAmber));
  EXPECT_TRUE(near_color(icon.pixel(32, 32), palette::kNight));       // the hub
  EXPECT_TRUE(near_color(icon.pixel(32, 22), palette::kPanelLight));  // the rim
  EXPECT_TRUE(near_color(icon.pixel(32, 12), palette::kNight));       // the tread
}

}  // namespace
}  // namespace axle::test

namespace axle::test {
namespace {

// A session of frames whose time depends on the quality drawn, with the world out of sight
// (a panel, a menu) for a moment every ten seconds: the quality it settles on and every change
// it made on the way.
struct Session {
  struct Change {
    RenderQuality from, to;
    bool while_drawn;
  };
  QualityChooser chooser;
  RenderQuality q = RenderQuality::Medium;
  std::vector<Change> changes;
  std::uint64_t frame = 0;

  /// ms: the frame time at Low, Medium and High.
  RenderQuality play(std::array<double, 3> ms, int seconds) {
    for (int i = 0; i < seconds * 60; ++i, ++frame) {
      const bool drawn = frame % 600 >= 30;
      const RenderQuality next = chooser.frame(q, ms[static_cast<std::size_t>(q)] / 1e3, drawn);
      if (next != q) changes.push_back({q, next, drawn});
      q = next;
    }
    return q;
  }
};

TEST(RenderQualityChooser, SettlesOnTheBestQualityTheFramesAllowAndStaysThere) {
  struct Case {
    const char* what;
    std::array<double, 3> ms;  // Low, Medium, High
    RenderQuality settles;
    int most_changes;
  };
  const Case cases[] = {
      {"quick everywhere", {1.5, 2.5, 8}, RenderQuality::High, 1},
      {"Medium fits, High is too dear to try", {4, 7, 20}, RenderQuality::Medium, 0},
      {"High looked affordable and was not", {1, 2.5, 20}, RenderQuality::Medium, 2},
      {"even Medium is slow", {8, 18, 40}, RenderQuality::Low, 1},
      {"Low only just fits", {3, 18, 40}, RenderQuality::Low, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    EXPECT_EQ(s.play(c.ms, 600), c.settles);
    EXPECT_LE(static_cast<int>(s.changes.size()), c.most_changes);
    for (const Session::Change& change : s.changes) {
      EXPECT_FALSE(change.to > change.from && change.while_drawn) << "a step up while the world is drawn";
    }
  }
}

TEST(RenderQualityChooser, ComesBackWhenFramesLeaveRoomAndNeverFlickers) {
  const std::array<double, 3> heavy{8, 18, 40}, light{2, 6, 30};
  Session s;
  // A heavy course: down to Low, where it stays while the course is driven.
  EXPECT_EQ(s.play(heavy, 60), RenderQuality::Low);
  ASSERT_EQ(s.changes.size(), 1u);
  // A light screen: back up to Medium, at a moment the world is out of sight.
  EXPECT_EQ(s.play(light, 30), RenderQuality::Medium);
  ASSERT_EQ(s.changes.size(), 2u);
  EXPECT_FALSE(s.changes[1].while_drawn);
  // The two in turns for a long while: each at its own quality, one change a visit at most.
  for (int visit = 0; visit < 20; ++visit) {
    const std::size_t before = s.changes.size();
    EXPECT_EQ(s.play(visit % 2 ? light : heavy, 30), visit % 2 ? RenderQuality::Medium : RenderQuality::Low);
    EXPECT_LE(s.changes.size(), before + 1);
  }
  // A slow start (compiling) does not count: the settling frames are ignored.
  QualityChooser fresh;
  RenderQuality q = RenderQuality::Medium;
  for (int i = 0; i < QualityChooser::kSettle; ++i) q = fresh.frame(q, 0.5);
  for (int i = 0; i < QualityChooser::kMeasure; ++i) q = fresh.frame(q, 0.009);
  EXPECT_EQ(q, RenderQuality::Medium);
  // Nor do frames that did not draw the world.
  for (int i = 0; i < 10 * QualityChooser::kMeasure; ++i) q = fresh.frame(q, 0.5, false);
  EXPECT_EQ(q, RenderQuality::Medium);
}

// High multisamples the world: an edge between two colours gets in-between pixels, which
// Medium's picture has none of.
using RenderQualityLook = RenderFixture;

TEST_F(RenderQualityLook, HighSmoothsEdges) {
  SceneObject& eye = engine.create_object("Camera");
  eye.transform().set_position({0, 0, -5});
  eye.add<Camera>().set_main(true);
  MaterialPtr white = make_material(kWhite);
  white->unlit = true;
  SceneObject& slab = engine.create_object("Slab");
  slab.transform().set_local_euler_angles({0, 0, 17});  // a slanted edge
  slab.add<MeshRenderer>(share(meshes::box(Vec3(3.0f, 3.0f, 0.1f))), white);
  fx->render_settings().sky->color = kBlack;
  const auto greys = [](const Picture& p) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const float b = p.pixel(x, y).r;
        if (b > 0.1f && b < 0.9f) ++n;
      }
    return n;
  };
  render->set_quality(RenderQuality::Medium);
  const int medium = greys(frame());
  render->set_quality(RenderQuality::High);
  const int high = greys(frame());
  EXPECT_LT(medium, 20);
  EXPECT_GT(high, 200);
}

}  // namespace
}  // namespace axle::test

// A hidden window with the renderer, an engine with Fx, and helpers to build small scenes of
// known layout. Without a display the fixture fails the test loudly: a render test that
// quietly skips would hide a broken window build.
#pragma once

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/camera.h"
#include "platform/fx/fx.h"
#include "platform/fx/light.h"
#include "platform/fx/mesh.h"
#include "platform/fx/renderers.h"
#include "platform/render/render_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace axle::test {

inline constexpr int kTestWidth = 640;
inline constexpr int kTestHeight = 360;

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_console(false);
    log::clear();
    WindowOptions options;
    options.width = kTestWidth;
    options.height = kTestHeight;
    options.hidden = true;
    options.vsync = false;
    // A virtual display busy with many tests at once sometimes turns a connection away; a
    // few tries a moment apart tell that from no display at all.
    for (int attempt = 1; !render; ++attempt) {
      try {
        render = &engine.add_system(std::make_unique<RenderSystem>(options));
      } catch (const std::exception& e) {
        if (attempt == 5) FAIL() << "the render tests need a display (run them under xvfb-run): " << e.what();
        std::this_thread::sleep_for(std::chrono::milliseconds(200 * attempt));
      }
    }
    fx = &engine.emplace_system<Fx>();
  }

  /// A camera at position looking along +z (or at a rotation), made the main camera.
  Camera& add_camera(const Vec3& position, const Quat& rotation = kIdentity) {
    SceneObject& o = engine.create_object("Camera");
    o.transform().set_position_and_rotation(position, rotation);
    Camera& c = o.add<Camera>();
    c.set_main(true);
    return c;
  }
  MeshRenderer& add_box(const Vec3& position, const Vec3& size, MaterialPtr material) {
    SceneObject& o = engine.create_object("Box");
    o.transform().set_position(position);
    return o.add<MeshRenderer>(share(meshes::box(size)), std::move(material));
  }
  static MaterialPtr unlit(const Color& c) {
    MaterialPtr m = make_material(c);
    m->unlit = true;
    return m;
  }
  /// Keeps a picture as name.png in the folder AXLE_RENDER_SHOTS names, to look at by eye.
  static void keep(const Picture& p, const std::string& name) {
    if (const char* dir = std::getenv("AXLE_RENDER_SHOTS"); dir && *dir) write_png(p, std::filesystem::path(dir) / name);
  }
  /// One frame through the engine, then the picture it drew.
  Picture frame() {
    engine.run_frames(1);
    return render->capture(engine);
  }

  Engine engine;
  RenderSystem* render = nullptr;
  Fx* fx = nullptr;
};

/// Colours match within tol per channel (0..1); prints both on failure.
inline ::testing::AssertionResult near_color(const Color& found, const Color& expected, float tol = 3.0f / 255.0f) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(found[i] - expected[i]) > tol) {
      return ::testing::AssertionFailure() << "found (" << found.r * 255 << ", " << found.g * 255 << ", "
                                           << found.b * 255 << "), expected (" << expected.r * 255 << ", "
                                           << expected.g * 255 << ", " << expected.b * 255 << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

inline float brightness(const Color& c) { return (c.r + c.g + c.b) / 3.0f; }

}  // namespace axle::test

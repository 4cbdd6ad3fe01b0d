// Draws the UI over the 3D picture: every canvas's images (plain panels or sprites from the
// texture registry, tinted by their control's look, cut by their fill) and texts, in the UI
// system's draw order and clipped by scroll views, with a ring around the control that has
// the keyboard or controller focus.
#pragma once

#include "platform/render/gl_program.h"
#include "platform/render/text_renderer.h"
#include "platform/ui/rect.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace axle {

class Engine;
class Image;
class Text;
class TextureRegistry;
namespace gl {
class GpuCache;
}

class UiRenderer {
 public:
  /// Needs a current GL context; throws when a default font is missing.
  UiRenderer();
  ~UiRenderer();

  /// Draws the engine's UI (nothing when it has no UI system) over the bound framebuffer.
  void draw(Engine& engine, gl::GpuCache& cache, glm::ivec2 screen);
  int quads_drawn() const { return quads_; }
  TextRenderer& text() { return text_; }

 private:
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
  };
  void quad(const ScreenRect& r, const ScreenRect& uv, const glm::vec4& color);
  void use(GLuint texture, const ScreenRect& clip);
  void flush();
  void draw_image(const Image& image, const ScreenRect& rect, const TextureRegistry* registry, gl::GpuCache& cache);
  void draw_text(const Text& text, const ScreenRect& rect, const glm::vec2& scale);
  void ring(const ScreenRect& r, float width, const glm::vec4& color, GLuint white);

  gl::Program program_;
  TextRenderer text_;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  std::vector<Vertex> vertices_;
  GLuint texture_ = 0;
  ScreenRect clip_;
  glm::ivec2 screen_{1, 1};
  int quads_ = 0;
};

}  // namespace axle

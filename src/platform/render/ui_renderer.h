// Draws the UI over the 3D picture: every canvas's images (plain panels or sprites from the
// texture registry, tinted by their control's look, cut by their fill) and texts, in the UI
// system's draw order and clipped by scroll views, with a ring around the control that has
// the keyboard or controller focus.
#pragma once

#include "platform/render/gl_program.h"
#include "platform/render/text_renderer.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_system.h"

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

/// How a text shows in its rect on screen (scale: pixels per canvas unit there): the line
/// height, drawn at its size times text_scale and shrunk to fit (down to Text::shrink_to of its
/// own size, whatever the text scale), and the text, cut if it still does not fit.
const TextRenderer::Fit& fit_text(TextRenderer& renderer, const Text& text, const ScreenRect& rect, float scale,
                                  float text_scale);

class UiRenderer {
 public:
  /// Needs a current GL context; throws when a default font is missing.
  UiRenderer();
  ~UiRenderer();

  /// Lays the UI out for a frame and finds what of it shows: call before the 3D picture, which
  /// need not be drawn when covers_screen() says so.
  void prepare(Engine& engine, glm::ivec2 screen);
  /// An opaque plain panel over the whole screen (a menu's backdrop) hides everything under it.
  bool covers_screen() const { return covered_; }
  /// A panel over the whole screen lets the world under it stand still (Image::freezes_world).
  bool world_still() const { return still_; }
  /// Draws the engine's UI (nothing when it has no UI system) over the bound framebuffer,
  /// from the panel that covers the screen, if one does.
  void draw(Engine& engine, gl::GpuCache& cache, glm::ivec2 screen);
  int quads_drawn() const { return quads_; }
  /// Draw calls of the last draw().
  int draws() const { return draws_; }
  TextRenderer& text() { return text_; }

 private:
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
  };
  void quad(const ScreenRect& r, const ScreenRect& uv, const glm::vec4& color);
  void use(GLuint texture, const ScreenRect& clip);
  void flush();
  void draw_image(const Image& image, const ScreenRect& rect, const glm::vec2& scale, const TextureRegistry* registry,
                  gl::GpuCache& cache);
  /// The colour to draw with: as given, or greyed inside a disabled control.
  glm::vec4 shade(const glm::vec4& c) const;
  /// The colour of a plain fill, and of a text, in high contrast.
  glm::vec4 contrast_fill(const glm::vec4& c) const;
  glm::vec4 contrast_text(const glm::vec4& c) const;
  void draw_text(const Text& text, const ScreenRect& rect, const glm::vec2& scale);
  void ring(const ScreenRect& r, float width, const glm::vec4& color, GLuint white);
  bool greyed_ = false;  // the item being drawn is inside a disabled control
  float text_scale_ = 1.0f;
  bool high_contrast_ = false;

  gl::Program program_;
  gl::Program solid_program_;
  std::vector<UiDrawItem> items_;
  std::size_t first_shown_ = 0;
  bool covered_ = false;
  bool still_ = false;
  bool prepared_ = false;
  bool batch_opaque_ = true;  // every quad of the batch is opaque: drawn without blending
  TextRenderer text_;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  std::vector<Vertex> vertices_;
  GLuint texture_ = 0;
  GLuint white_ = 0;
  ScreenRect clip_;
  glm::ivec2 screen_{1, 1};
  int quads_ = 0;
  int draws_ = 0;
};

}  // namespace axle

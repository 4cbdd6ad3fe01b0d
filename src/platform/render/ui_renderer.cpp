#include "platform/render/ui_renderer.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/fx.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/shaders.h"
#include "platform/ui/graphics.h"
#include "platform/ui/palette.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace axle {
namespace {

const ScreenRect kFullUv{{0.0f, 0.0f}, {1.0f, 1.0f}};

// Where the fill of a picture lands in it: the part of the uv square under the filled rect.
ScreenRect uv_of(const ScreenRect& part, const ScreenRect& whole) {
  // The floor keeps an empty rect from dividing by zero. A part from 10 to 60 of a whole from 10
  // to 110 gives 0 to 0.5.
  const Vec2 size = glm::max(whole.size(), Vec2(1e-6f));
  return {(part.min - whole.min) / size, (part.max - whole.min) / size};
}

// The largest rect of the picture's proportions inside r, centred.
ScreenRect fit(const ScreenRect& r, float aspect) {
  if (aspect <= 0.0f || r.height() <= 0.0f) return r;
  Vec2 size = r.size();
  // Aspect is width over height. A 200x100 rect with aspect 1 is too wide, so the width shrinks to
  // 100 and 50 pixels stay free on either side.
  if (size.x / size.y > aspect) size.x = size.y * aspect;
  else size.y = size.x / aspect;
  const Vec2 c = r.centre();
  return {c - size * 0.5f, c + size * 0.5f};
}

}  // namespace

// Needs a current GL context. The buffer is bound before the attributes are described, because
// each pointer call records the buffer bound at that moment. Offsets 0, 2 and 4 floats are
// position, uv and colour, and must follow the order of Vertex's fields.
UiRenderer::UiRenderer()
    : program_("ui", shaders::kQuadVertex, shaders::kQuadFragment),
      solid_program_("ui solid", shaders::kQuadVertex, shaders::kSolidFragment) {
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

// Appends two triangles to the current batch. They take the texture and clip of the last use(), so
// that call has to come first.
void UiRenderer::quad(const ScreenRect& r, const ScreenRect& uv, const glm::vec4& c) {
  const Vertex a{r.min.x, r.min.y, uv.min.x, uv.min.y, c.r, c.g, c.b, c.a};
  const Vertex b{r.max.x, r.min.y, uv.max.x, uv.min.y, c.r, c.g, c.b, c.a};
  const Vertex d{r.min.x, r.max.y, uv.min.x, uv.max.y, c.r, c.g, c.b, c.a};
  const Vertex e{r.max.x, r.max.y, uv.max.x, uv.max.y, c.r, c.g, c.b, c.a};
  vertices_.insert(vertices_.end(), {a, b, d, d, b, e});
  // A single quad below this alpha makes the whole batch blend, until flush() resets the flag.
  batch_opaque_ = batch_opaque_ && c.a >= 0.999f;
  ++quads_;
}

void UiRenderer::use(GLuint texture, const ScreenRect& clip) {
  if (texture == texture_ && clip == clip_) return;
  // Flushed before the members change, since flush() draws the waiting vertices with the old
  // texture and clip.
  flush();
  texture_ = texture;
  clip_ = clip;
}

void UiRenderer::flush() {
  if (vertices_.empty()) return;
  // GL's scissor counts rows from the bottom.
  const int x0 = static_cast<int>(std::floor(clip_.min.x));
  const int y0 = static_cast<int>(std::floor(clip_.min.y));
  const int x1 = static_cast<int>(std::ceil(clip_.max.x));
  const int y1 = static_cast<int>(std::ceil(clip_.max.y));
  glScissor(x0, screen_.y - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
  // Plain colour needs no texture, and opaque plain colour no blending.
  const bool solid = texture_ == white_;
  (solid ? solid_program_ : program_).use();
  if (solid && batch_opaque_)
    glDisable(GL_BLEND);
  else
    glEnable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  ++draws_;
  vertices_.clear();
  batch_opaque_ = true;
}

glm::vec4 UiRenderer::shade(const glm::vec4& c) const {
  if (!greyed_) return c;
  // Greyed: the colour's own lightness, pulled toward the disabled grey, and faded.
  const float lum = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  // Pure red has a lightness of 0.3, so it becomes a dark grey before the mix.
  const glm::vec3 grey = glm::mix(glm::vec3(lum), glm::vec3(palette::kDisabled), palette::kDisabledMix);
  return {grey, c.a * palette::kDisabledAlpha};
}

namespace {
float luminance(const glm::vec4& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
}  // namespace

glm::vec4 UiRenderer::contrast_fill(const glm::vec4& c) const {
  if (!high_contrast_) return c;
  // Dark panels go darker and all but opaque, so what is on them stands out and the world
  // behind does not show through; bright faces (the actions) keep their colour. Faint
  // glows stay faint.
  if (luminance(c) >= 0.25f || c.a < 0.3f) return c;
  return {glm::vec3(c) * 0.45f, std::max(c.a, 0.94f)};
}

glm::vec4 UiRenderer::contrast_text(const glm::vec4& c) const {
  if (!high_contrast_) return c;
  const float lum = luminance(c);
  if (lum < 0.25f) return {0.0f, 0.0f, 0.0f, c.a};  // dark letters are on light faces
  const glm::vec3 rgb(c);
  const float chroma = std::max({rgb.r, rgb.g, rgb.b}) - std::min({rgb.r, rgb.g, rgb.b});
  if (chroma < 0.2f) return {1.0f, 1.0f, 1.0f, c.a};
  return {glm::mix(rgb, glm::vec3(1.0f), 0.45f), c.a};  // a coloured text keeps its hue
}

void UiRenderer::draw_image(const Image& image, const ScreenRect& rect, const glm::vec2& scale,
                            const TextureRegistry* registry, gl::GpuCache& cache) {
  const glm::vec4 color = shade(contrast_fill(image.draw_color()));
  if (color.a <= 0.0f) return;
  GLuint texture = cache.white();
  ScreenRect r = rect;
  if (!image.sprite.empty()) {
    const TexturePtr picture = registry ? registry->find(image.sprite) : nullptr;
    if (picture) {
      if (image.preserve_aspect && picture->height > 0)
        r = fit(rect, static_cast<float>(picture->width) / static_cast<float>(picture->height));
      // A picture drawn much smaller than it is (an icon on a phone's screen) wants its
      // mipmaps; one drawn about its size or larger reads one bilinear tap.
      const bool small = r.width() < 0.75f * static_cast<float>(picture->width) &&
                         r.height() < 0.75f * static_cast<float>(picture->height);
      texture = cache.texture(*registry, image.sprite, small);
    } else {
      static std::set<std::string> reported;
      if (reported.insert(image.sprite).second)
        log::error("UI image sprite \"" + image.sprite + "\" is not a registered texture; drawn as its colour");
    }
  }
  use(texture, clip_);
  if (image.fill_direction == FillDirection::Radial) {
    const float amount = image.fill_amount();
    if (amount <= 0.0f) return;
    if (amount >= 1.0f) {
      quad(r, kFullUv, color);
      return;
    }
    // A pie clockwise from the top, out to the rect's edges: thin triangles from the centre.
    const Vec2 c = r.centre();
    const Vec2 half = r.size() * 0.5f;
    const auto edge = [&](float turn) {
      const float a = turn * 2.0f * std::numbers::pi_v<float>;
      const Vec2 d(std::sin(a), -std::cos(a));
      const float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f,
                               std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f);
      return c + d * t;
    };
    const int steps = std::max(2, static_cast<int>(std::ceil(amount * 96.0f)));
    const Vec2 uv_c(0.5f);
    for (int i = 0; i < steps; ++i) {
      const Vec2 p0 = edge(amount * static_cast<float>(i) / static_cast<float>(steps));
      const Vec2 p1 = edge(amount * static_cast<float>(i + 1) / static_cast<float>(steps));
      const auto vert = [&](const Vec2& p) {
        const Vec2 uv = uv_of({p, p}, r).min;
        return Vertex{p.x, p.y, uv.x, uv.y, color.r, color.g, color.b, color.a};
      };
      vertices_.insert(vertices_.end(), {vert(c), vert(p0), vert(p1)});
    }
    ++quads_;
    return;
  }
  const ScreenRect filled = image.filled_rect(r);
  if (filled.width() <= 0.0f || filled.height() <= 0.0f) return;
  if (image.slice > 0.0f && texture != cache.white()) {
    // Nine pieces: the corners at their own size, the edges stretched one way, the middle both.
    const Vec2 corner = glm::min(Vec2(image.slice) * scale, r.size() * 0.5f);
    const float xs[4] = {r.min.x, r.min.x + corner.x, r.max.x - corner.x, r.max.x};
    const float ys[4] = {r.min.y, r.min.y + corner.y, r.max.y - corner.y, r.max.y};
    const float us[4] = {0.0f, 0.25f, 0.75f, 1.0f};
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        const ScreenRect piece{{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}};
        // A fill cuts the pieces where it ends.
        const ScreenRect part = piece.intersect(filled);
        if (part.width() <= 0.0f || part.height() <= 0.0f) continue;
        const ScreenRect within = uv_of(part, piece);
        const Vec2 uv0(us[i], us[j]), uv1(us[i + 1], us[j + 1]);
        quad(part, {uv0 + (uv1 - uv0) * within.min, uv0 + (uv1 - uv0) * within.max}, color);
      }
    }
    return;
  }
  quad(filled, uv_of(filled, r), color);
}

const TextRenderer::Fit& fit_text(TextRenderer& renderer, const Text& text, const ScreenRect& rect, float scale,
                                  float text_scale) {
  const int wrap = text.wrap ? std::max(1, static_cast<int>(std::floor(rect.width()))) : 0;
  const float line = text.font_size * text_scale * scale;
  // Never over the neighbours: a text too large for its rect is drawn smaller, and past that
  // it ends in an ellipsis. Larger text shrinks back as far as its own size allows, so a text
  // that fits its box at its size fits at every text scale: it grows as far as its box lets it.
  const float smallest = std::min(line, text.font_size * scale) * std::clamp(text.shrink_to, 0.0f, 1.0f);
  return renderer.shrink_to_fit(text.font, line, smallest, text.text, wrap,
                                static_cast<int>(std::ceil(rect.width())), static_cast<int>(std::ceil(rect.height())));
}

void UiRenderer::draw_text(const Text& text, const ScreenRect& rect, const glm::vec2& scale) {
  if (text.text.empty() || text.color.a <= 0.0f) return;
  const glm::vec4 color = shade(contrast_text(text.color));
  const TextAlign a = text.alignment;
  const bool left = a == TextAlign::TopLeft || a == TextAlign::Left || a == TextAlign::BottomLeft;
  const bool right = a == TextAlign::TopRight || a == TextAlign::Right || a == TextAlign::BottomRight;
  const bool top = a == TextAlign::TopLeft || a == TextAlign::Top || a == TextAlign::TopRight;
  const bool bottom = a == TextAlign::BottomLeft || a == TextAlign::Bottom || a == TextAlign::BottomRight;
  const TextLineAlign lines = left ? TextLineAlign::Left : right ? TextLineAlign::Right : TextLineAlign::Centre;
  const int wrap = text.wrap ? std::max(1, static_cast<int>(std::floor(rect.width()))) : 0;
  const TextRenderer::Fit& shown = fit_text(text_, text, rect, scale.y, text_scale_);
  const TextImage& img = text_.render(text.font, shown.line_pixels, shown.text, wrap, lines);
  if (!img.texture) return;
  const Vec2 size(img.size);
  Vec2 at;
  at.x = left ? rect.min.x : right ? rect.max.x - size.x : rect.centre().x - size.x * 0.5f;
  at.y = top ? rect.min.y : bottom ? rect.max.y - size.y : rect.centre().y - size.y * 0.5f;
  // Whole pixels: glyphs drawn between pixels go soft.
  at = glm::floor(at + 0.5f);
  use(img.texture, clip_);
  quad({at, at + size}, kFullUv, color);
}

// Four strips lying outside the rect. The top and bottom ones include the corners and the sides
// run between them, so the strips never overlap and a translucent colour stays even.
void UiRenderer::ring(const ScreenRect& r, float w, const glm::vec4& color, GLuint white) {
  use(white, clip_);
  quad({{r.min.x - w, r.min.y - w}, {r.max.x + w, r.min.y}}, kFullUv, color);
  quad({{r.min.x - w, r.max.y}, {r.max.x + w, r.max.y + w}}, kFullUv, color);
  quad({{r.min.x - w, r.min.y}, {r.min.x, r.max.y}}, kFullUv, color);
  quad({{r.max.x, r.min.y}, {r.max.x + w, r.max.y}}, kFullUv, color);
}

void UiRenderer::prepare(Engine& engine, glm::ivec2 screen) {
  items_.clear();
  first_shown_ = 0;
  covered_ = false;
  still_ = false;
  prepared_ = true;
  UiSystem* ui = engine.get<UiSystem>();
  if (!ui) return;
  screen_ = glm::max(screen, glm::ivec2(1));
  ui->layout();
  items_ = ui->draw_list();
  text_scale_ = ui->text_scale;
  high_contrast_ = ui->high_contrast;
  const ScreenRect whole{{0.0f, 0.0f}, Vec2(screen_)};
  const auto covers = [&](const ScreenRect& r) {
    return r.min.x <= whole.min.x && r.min.y <= whole.min.y && r.max.x >= whole.max.x && r.max.y >= whole.max.y;
  };
  // The last opaque plain panel over the whole screen: nothing drawn before it shows. A panel
  // over the whole screen that lets the world stand still, whatever its colour.
  for (std::size_t i = items_.size(); i-- > 0;) {
    const UiDrawItem& item = items_[i];
    if (!covers(item.rect) || !covers(item.clip)) continue;
    const Image* image = item.object->get<Image>();
    if (!image || !image->enabled()) continue;
    if (image->fill_direction != FillDirection::None && image->fill_amount() < 1.0f) continue;
    still_ = still_ || image->freezes_world;
    if (!image->sprite.empty() || item.disabled || image->draw_color().a < 0.999f) continue;
    first_shown_ = i;
    covered_ = true;
    break;
  }
}

void UiRenderer::draw(Engine& engine, gl::GpuCache& cache, glm::ivec2 screen) {
  quads_ = 0;
  draws_ = 0;
  UiSystem* ui = engine.get<UiSystem>();
  const Fx* fx = engine.get<Fx>();
  const TextureRegistry* registry = fx ? &fx->textures() : nullptr;
  white_ = cache.white();
  if (!prepared_ || glm::max(screen, glm::ivec2(1)) != screen_) prepare(engine, screen);
  prepared_ = false;
  if (ui) {
    const Selectable* focus = ui->focus();
    for (gl::Program* p : {&solid_program_, &program_}) {
      p->use();
      glUniform2f(p->uniform("u_screen"), static_cast<float>(screen_.x), static_cast<float>(screen_.y));
    }
    glUniform1i(program_.uniform("u_texture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    texture_ = 0;
    clip_ = {};
    for (std::size_t i = first_shown_; i < items_.size(); ++i) {
      const UiDrawItem& item = items_[i];
      if (item.clip.width() <= 0.0f || item.clip.height() <= 0.0f) continue;
      use(texture_, item.clip);
      greyed_ = item.disabled;
      for (const auto& c : item.object->components()) {
        if (!c->enabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(c.get())) {
          draw_image(*image, item.rect, item.scale, registry, cache);
        } else if (const auto* text = dynamic_cast<const Text*>(c.get())) {
          draw_text(*text, item.rect, item.scale);
        }
      }
      greyed_ = false;
      const bool focused = focus && &focus->object() == item.object;
      if (high_contrast_ && !focused && !item.disabled) {
        // A dark control has an edge, so a slate button does not melt into the slate card it
        // sits on (bright faces and pictures with rims of their own stand out already).
        const auto* control = item.object->get<Selectable>();
        const auto* face = item.object->get<Image>();
        const bool dark = face && luminance(face->draw_color()) < 0.25f && face->draw_color().a >= 0.3f;
        if (control && control->enabled() && control->interactable() && dark)
          ring(item.rect, std::max(1.0f, 2.0f * item.scale.y), palette::kText, cache.white());
      }
      if (focused) {
        // White with a dark edge: seen on light buttons and dark panels alike.
        const float w = std::max(2.0f, (high_contrast_ ? 6.0f : 3.0f) * item.scale.y);
        ring(item.rect, w, palette::kFocus, cache.white());
        ScreenRect outer{item.rect.min - w, item.rect.max + w};
        ring(outer, std::max(1.0f, w * 0.5f), palette::kNight, cache.white());
      }
    }
    flush();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
  }
  text_.end_frame();
}

}  // namespace axle

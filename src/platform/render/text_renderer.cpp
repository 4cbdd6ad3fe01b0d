#include "platform/render/text_renderer.h"

#include "platform/core/log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <stdexcept>

namespace axle {

struct TextRenderer::Font {
  TTF_Font* ttf = nullptr;
};

std::filesystem::path TextRenderer::font_dir() {
  if (const char* dir = std::getenv("AXLE_FONT_DIR"); dir && *dir) return dir;
  return "/usr/share/fonts/truetype/dejavu";
}

std::filesystem::path TextRenderer::font_file(std::string_view name) {
  if (name.empty() || name == "regular") return font_dir() / "DejaVuSans.ttf";
  if (name == "bold") return font_dir() / "DejaVuSans-Bold.ttf";
  if (name == "mono") return font_dir() / "DejaVuSansMono.ttf";
  return font_dir() / std::string(name);
}

TextRenderer::TextRenderer() {
  for (const char* name : {"regular", "bold"}) {
    const auto file = font_file(name);
    if (!std::filesystem::is_regular_file(file))
      throw std::runtime_error("font missing: " + file.string() + " (install fonts-dejavu-core, or set AXLE_FONT_DIR)");
  }
  // Counted: every renderer's TTF_Init is matched by its TTF_Quit.
  if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
  for (const char* name : {"regular", "bold"}) points_per_line(font_file(name));
}

TextRenderer::~TextRenderer() {
  for (auto& [key, entry] : images_) glDeleteTextures(1, &entry.image.texture);
  for (auto& [key, f] : fonts_) {
    TTF_CloseFont(f->ttf);
    delete f;
  }
  TTF_Quit();
}

TextRenderer::Font& TextRenderer::font(const std::filesystem::path& file, int point_size) {
  auto key = std::make_pair(file.string(), point_size);
  if (auto it = fonts_.find(key); it != fonts_.end()) return *it->second;
  TTF_Font* ttf = TTF_OpenFont(file.c_str(), point_size);
  if (!ttf) throw std::runtime_error("font missing or unreadable: " + file.string() + " (" + TTF_GetError() + ")");
  TTF_SetFontHinting(ttf, TTF_HINTING_LIGHT);
  auto* f = new Font{ttf};
  fonts_[key] = f;
  return *f;
}

// Texts give their size as a line height; SDL_ttf wants points. Measured once per font.
float TextRenderer::points_per_line(const std::filesystem::path& file) {
  auto it = line_ratio_.find(file.string());
  if (it != line_ratio_.end()) return it->second;
  Font& f = font(file, 100);
  const float ratio = 100.0f / static_cast<float>(std::max(1, TTF_FontLineSkip(f.ttf)));
  line_ratio_[file.string()] = ratio;
  return ratio;
}

const TextImage& TextRenderer::render(std::string_view font_name, float line_pixels, std::string_view text,
                                      int wrap_pixels, TextLineAlign align) {
  if (text.empty() || line_pixels < 1.0f) return empty_;
  std::filesystem::path file = font_file(font_name);
  if (!std::filesystem::is_regular_file(file)) {
    static std::set<std::string> reported;
    if (reported.insert(std::string(font_name)).second)
      log::error("Font \"" + std::string(font_name) + "\" not found (" + file.string() + "); using DejaVu Sans");
    file = font_file("");
  }
  const int points = std::clamp(static_cast<int>(std::lround(line_pixels * points_per_line(file))), 4, 400);
  Key key{file.string(), points, std::string(text), std::max(0, wrap_pixels), static_cast<int>(align)};
  if (auto it = images_.find(key); it != images_.end()) {
    it->second.used = frame_;
    return it->second.image;
  }

  Font& f = font(file, points);
  TTF_SetFontWrappedAlign(f.ttf, align == TextLineAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                 : align == TextLineAlign::Centre ? TTF_WRAPPED_ALIGN_CENTER
                                                                  : TTF_WRAPPED_ALIGN_RIGHT);
  const std::string line(text);
  SDL_Surface* glyphs = TTF_RenderUTF8_Blended_Wrapped(f.ttf, line.c_str(), SDL_Color{255, 255, 255, 255},
                                                       static_cast<Uint32>(std::max(0, wrap_pixels)));
  Entry entry;
  entry.used = frame_;
  if (glyphs) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyphs);
    if (rgba) {
      glGenTextures(1, &entry.image.texture);
      glBindTexture(GL_TEXTURE_2D, entry.image.texture);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      entry.image.size = {rgba->w, rgba->h};
      SDL_FreeSurface(rgba);
    }
  }
  return images_.emplace(std::move(key), entry).first->second.image;
}

void TextRenderer::end_frame() {
  for (auto it = images_.begin(); it != images_.end();) {
    if (it->second.used < frame_) {
      glDeleteTextures(1, &it->second.image.texture);
      it = images_.erase(it);
    } else {
      ++it;
    }
  }
  ++frame_;
}

}  // namespace axle

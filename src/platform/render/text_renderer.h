// Text for the UI on SDL2_ttf with the DejaVu fonts (fonts-dejavu-core): a line of UTF-8 in,
// a GL texture of white glyphs (coverage in alpha) out, cached while it keeps being drawn.
//
// Font names a Text may use: "" or "regular" (DejaVu Sans), "bold" (DejaVu Sans Bold),
// "mono" (DejaVu Sans Mono), or a file name in the font folder ("DejaVuSerif.ttf"). The
// folder is AXLE_FONT_DIR when set, else Debian's /usr/share/fonts/truetype/dejavu. A font
// file that is missing is a setup error naming the file.
#pragma once

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

namespace axle {

enum class TextLineAlign { Left, Centre, Right };

struct TextImage {
  GLuint texture = 0;
  glm::ivec2 size{0, 0};  // pixels
};

class TextRenderer {
 public:
  /// Opens SDL_ttf and checks the default fonts; throws std::runtime_error naming a missing
  /// font file.
  TextRenderer();
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  /// The folder the fonts are read from.
  static std::filesystem::path font_dir();
  /// The file a font name stands for (not checked).
  static std::filesystem::path font_file(std::string_view name);

  /// The picture of text at a line height of line_pixels, broken at wrap_pixels (0: only at
  /// line breaks), its lines aligned. Empty (texture 0) for empty text.
  const TextImage& render(std::string_view font, float line_pixels, std::string_view text, int wrap_pixels,
                          TextLineAlign align);

  /// Frees the pictures not drawn since the last call; call once a frame.
  void end_frame();
  std::size_t cached() const { return images_.size(); }

 private:
  struct Font;
  Font& font(const std::filesystem::path& file, int point_size);
  float points_per_line(const std::filesystem::path& file);

  std::map<std::pair<std::string, int>, Font*> fonts_;
  std::map<std::string, float> line_ratio_;
  using Key = std::tuple<std::string, int, std::string, int, int>;
  struct Entry {
    TextImage image;
    std::uint64_t used = 0;
  };
  std::map<Key, Entry> images_;
  std::uint64_t frame_ = 1;
  TextImage empty_;
};

}  // namespace axle

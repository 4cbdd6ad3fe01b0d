// Text for the UI on SDL2_ttf with the DejaVu fonts (fonts-dejavu-core): a line of UTF-8 in,
// a GL texture of white glyphs (coverage in alpha) out, cached while it keeps being drawn.
//
// Font names a Text may use: "" or "regular" (DejaVu Sans), "bold" (DejaVu Sans Bold),
// "mono" (DejaVu Sans Mono), or a file name in the font folder ("DejaVuSerif.ttf"). The
// folder is AXLE_FONT_DIR when set, else Debian's /usr/share/fonts/truetype/dejavu. A font
// file that is missing is a setup error naming the file.
//
// Player names come in any script, and DejaVu has no Chinese, Japanese or Korean, nor emoji.
// Characters the chosen font lacks are drawn, run by run on the chosen font's baseline and
// line height, with the fonts of fonts-droid-fallback: DroidSansFallbackFull.ttf (the most Han
// characters), then DroidSansFallback.ttf (the Full one lacks nearly all Hangul syllables),
// then Symbola (fonts-symbola) for emoji and symbols. They are read from AXLE_FALLBACK_FONT_DIR
// when set, else from where Debian puts them. Without them the game still runs (one error
// line): those characters show as DejaVu's empty boxes.
//
// A text longer than its box is shortened to end in an ellipsis where it still fits (fit()),
// so a name of any length stays in its box.
#pragma once

#include "platform/render/screenshot.h"

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace axle {

enum class TextLineAlign { Left, Centre, Right };

struct TextImage {
  GLuint texture = 0;
  glm::ivec2 size{0, 0};  // pixels
};

/// A stretch of a text drawn with one font, named by its file name ("DejaVuSans.ttf").
struct TextRun {
  std::string text;
  std::string font;
  bool operator==(const TextRun&) const = default;
};

class TextRenderer {
 public:
  /// Opens SDL_ttf and checks the default fonts; throws std::runtime_error naming a missing
  /// font file. A missing fallback font is logged once and left out.
  TextRenderer();
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  /// The folder the fonts are read from.
  static std::filesystem::path font_dir();
  /// The file a font name stands for (not checked).
  static std::filesystem::path font_file(std::string_view name);
  /// The fonts for the characters the chosen one lacks, in the order they are asked (not
  /// checked).
  static std::vector<std::filesystem::path> fallback_font_files();
  /// True while some fallback font can be used.
  bool has_fallback() const;

  /// The picture of text at a line height of line_pixels, broken at wrap_pixels (0: only at
  /// line breaks), its lines aligned. Empty (texture 0) for empty text.
  const TextImage& render(std::string_view font, float line_pixels, std::string_view text, int wrap_pixels,
                          TextLineAlign align);
  /// The same picture on the CPU (white, coverage in alpha), uncached.
  Picture picture(std::string_view font, float line_pixels, std::string_view text, int wrap_pixels,
                  TextLineAlign align);
  /// How text splits between the font and the fallbacks.
  std::vector<TextRun> runs(std::string_view font, std::string_view text);
  /// The text as it fits a box of box_width x box_height pixels: unchanged when it fits;
  /// otherwise cut after the last character that leaves room for an ellipsis, on each line
  /// that is too wide (no wrap), or on the last line that fits (wrapping at wrap_pixels).
  /// Remembered while it keeps being asked for.
  const std::string& fit(std::string_view font, float line_pixels, std::string_view text, int wrap_pixels,
                         int box_width, int box_height);

  /// What a text shows in a box: the line height it is drawn at and the text itself.
  struct Fit {
    float line_pixels = 0.0f;
    std::string text;
  };
  /// The text shrunk before it is cut: at line_pixels when it fits the box, else at the
  /// largest line height down to smallest_pixels at which it fits whole, else at
  /// smallest_pixels and shortened as fit() shortens it. Remembered while it keeps being
  /// asked for.
  const Fit& shrink_to_fit(std::string_view font, float line_pixels, float smallest_pixels, std::string_view text,
                           int wrap_pixels, int box_width, int box_height);

  /// Frees the pictures not drawn since the last call; call once a frame.
  void end_frame();
  std::size_t cached() const { return images_.size(); }

 private:
  struct Font;
  struct Glyph;
  struct Line;
  Font& font(const std::filesystem::path& file, int point_size, int style = 0);
  float points_per_line(const std::filesystem::path& file);
  std::pair<std::filesystem::path, int> resolve(std::string_view font_name, float line_pixels);
  Font* fallback_for(Font& primary, int point_size, std::size_t which);
  // faces[0] is the chosen font, faces[k] fallback k-1 once a character needed it.
  std::vector<Glyph> glyphs(Font& primary, int points, std::string_view text, std::vector<Font*>& faces);
  Picture draw(const std::filesystem::path& file, int points, std::string_view text, int wrap_pixels,
               TextLineAlign align);
  Picture draw_mixed(const std::vector<Font*>& faces, std::string_view text, const std::vector<Glyph>& glyphs,
                     int wrap_pixels, TextLineAlign align);

  std::map<std::tuple<std::string, int, int>, Font*> fonts_;
  std::map<std::string, float> line_ratio_;
  std::vector<std::filesystem::path> fallback_files_;  // empty where missing or unreadable
  using Key = std::tuple<std::string, int, std::string, int, int>;
  struct Entry {
    TextImage image;
    std::uint64_t used = 0;
  };
  std::map<Key, Entry> images_;
  struct Fitted {
    std::string text;
    std::uint64_t used = 0;
  };
  std::map<std::tuple<std::string, int, std::string, int, int, int>, Fitted> fitted_;
  struct Shrunk {
    Fit fit;
    std::uint64_t used = 0;
  };
  std::map<std::tuple<std::string, int, int, std::string, int, int, int>, Shrunk> shrunk_;
  int line_width(Font& primary, int points, std::string_view line);
  std::uint64_t frame_ = 1;
  TextImage empty_;
};

}  // namespace axle

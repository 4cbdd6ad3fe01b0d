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

// One character of a text: its code point, where its bytes are, and which font draws it.
struct TextRenderer::Glyph {
  char32_t cp = 0;
  std::size_t begin = 0, end = 0;
  std::size_t face = 0;  // 0: the chosen font; k: fallback k-1
};

// A laid-out line: glyphs [begin, end) of the text.
struct TextRenderer::Line {
  std::size_t begin = 0, end = 0;
  int width = 0;
};

namespace {

// Reads one character of UTF-8 at text[i], moving i past it. A broken sequence reads as the
// replacement character, one byte at a time, so a bad name never stops the drawing.
char32_t next_utf8(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  const int extra = lead < 0x80             ? 0
                    : (lead & 0xE0) == 0xC0 ? 1
                    : (lead & 0xF0) == 0xE0 ? 2
                    : (lead & 0xF8) == 0xF0 ? 3
                                            : -1;
  const auto broken = [&] {
    ++i;
    return char32_t{0xFFFD};
  };
  if (extra < 0 || i + extra >= text.size()) return broken();
  char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return broken();
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kShortest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return broken();
  i += extra + 1;
  return cp;
}

bool in(char32_t cp, char32_t lo, char32_t hi) { return cp >= lo && cp <= hi; }

bool is_control(char32_t cp) { return cp < 0x20 || in(cp, 0x7F, 0x9F); }
bool is_space(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

// Accents and joiners belong to the character before them: never split from it by a line
// break, and drawn with its font when that font has them.
bool is_mark(char32_t cp) {
  return in(cp, 0x0300, 0x036F) || in(cp, 0x1AB0, 0x1AFF) || in(cp, 0x1DC0, 0x1DFF) ||
         in(cp, 0x20D0, 0x20FF) || in(cp, 0xFE20, 0xFE2F) || in(cp, 0xFE00, 0xFE0F) || cp == 0x200C ||
         cp == 0x200D || in(cp, 0x3099, 0x309A);
}

// Chinese, Japanese and Korean run on without spaces, so a line may break between any two of
// their characters.
bool is_wide(char32_t cp) {
  return in(cp, 0x2E80, 0x9FFF) || in(cp, 0xA000, 0xA4CF) || in(cp, 0xAC00, 0xD7AF) ||
         in(cp, 0xF900, 0xFAFF) || in(cp, 0xFE30, 0xFE4F) || in(cp, 0xFF00, 0xFFEF) ||
         in(cp, 0x20000, 0x3FFFF);
}

// Closing punctuation and the long vowel mark never start a line; opening brackets never end one.
bool never_starts_line(char32_t cp) {
  static constexpr std::u32string_view kClosing = U"、。，．！？：；）」』】〉》〕ー々・,.!?:;)]}";
  return kClosing.find(cp) != std::u32string_view::npos;
}
bool never_ends_line(char32_t cp) {
  static constexpr std::u32string_view kOpening = U"「『（【〈《〔([{";
  return kOpening.find(cp) != std::u32string_view::npos;
}

constexpr SDL_Color kGlyphWhite{255, 255, 255, 255};

Picture to_picture(SDL_Surface* surface) {
  Picture p;
  SDL_Surface* rgba = surface ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (!rgba) return p;
  p.width = rgba->w;
  p.height = rgba->h;
  p.rgba.resize(static_cast<std::size_t>(p.width) * p.height * 4);
  const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
  for (int y = 0; y < p.height; ++y)
    std::copy_n(src + static_cast<std::size_t>(y) * rgba->pitch, p.width * 4,
                p.rgba.data() + y * p.width * 4);
  SDL_FreeSurface(rgba);
  return p;
}

}  // namespace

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

std::vector<std::filesystem::path> TextRenderer::fallback_font_files() {
  if (const char* dir = std::getenv("AXLE_FALLBACK_FONT_DIR"); dir && *dir)
    return {std::filesystem::path(dir) / "DroidSansFallbackFull.ttf",
            std::filesystem::path(dir) / "DroidSansFallback.ttf", std::filesystem::path(dir) / "Symbola_hint.ttf"};
  // Debian keeps the second one out of fontconfig's folders (both call themselves "Droid Sans
  // Fallback"); it is read by path here, so that does not matter. Symbola (fonts-symbola) has
  // the emoji, drawn as outlines like any other glyph, at any size.
  return {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
          "/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf",
          "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"};
}

bool TextRenderer::has_fallback() const {
  return std::any_of(fallback_files_.begin(), fallback_files_.end(),
                     [](const auto& f) { return !f.empty(); });
}

TextRenderer::TextRenderer() {
  for (const char* name : {"regular", "bold"}) {
    const auto file = font_file(name);
    if (!std::filesystem::is_regular_file(file))
      throw std::runtime_error("font missing: " + file.string() +
                               " (install fonts-dejavu-core, or set AXLE_FONT_DIR)");
  }
  // Counted: every renderer's TTF_Init is matched by its TTF_Quit.
  if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
  for (const char* name : {"regular", "bold"}) points_per_line(font_file(name));
#ifdef __EMSCRIPTEN__
  // The page carries DejaVu alone.
  log::notice("Text: the browser build has no fallback font (it would add 2 MB to the download), so characters "
              "DejaVu lacks (Chinese, Japanese, Korean, emoji) show as boxes");
#else
  // Only names in other scripts need it, so the game plays on without it.
  std::string missing;
  for (std::filesystem::path& file : fallback_files_ = fallback_font_files()) {
    if (std::filesystem::is_regular_file(file)) continue;
    missing += (missing.empty() ? "" : ", ") + file.string();
    file.clear();
  }
  if (!missing.empty())
    log::error("Fallback font missing: " + missing +
               " (install fonts-droid-fallback and fonts-symbola, or set AXLE_FALLBACK_FONT_DIR); characters DejaVu "
               "lacks show as boxes");
#endif
}

TextRenderer::~TextRenderer() {
  for (auto& [key, entry] : images_) glDeleteTextures(1, &entry.image.texture);
  for (auto& [key, f] : fonts_) {
    TTF_CloseFont(f->ttf);
    delete f;
  }
  TTF_Quit();
}

TextRenderer::Font& TextRenderer::font(const std::filesystem::path& file, int point_size, int style) {
  auto key = std::make_tuple(file.string(), point_size, style);
  if (auto it = fonts_.find(key); it != fonts_.end()) return *it->second;
  TTF_Font* ttf = TTF_OpenFont(file.c_str(), point_size);
  if (!ttf)
    throw std::runtime_error("font missing or unreadable: " + file.string() + " (" + TTF_GetError() + ")");
  TTF_SetFontHinting(ttf, TTF_HINTING_LIGHT);
  if (style != TTF_STYLE_NORMAL) TTF_SetFontStyle(ttf, style);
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

// A fallback at the chosen font's point size, so both share an em and the characters sit at
// the same size. They have no bold face: under a bold font SDL_ttf emboldens them.
TextRenderer::Font* TextRenderer::fallback_for(Font& primary, int point_size, std::size_t which) {
  std::filesystem::path& file = fallback_files_[which];
  if (file.empty()) return nullptr;
  const char* style = TTF_FontFaceStyleName(primary.ttf);
  const bool bold = style && std::string_view(style).find("Bold") != std::string_view::npos;
  try {
    return &font(file, point_size, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  } catch (const std::runtime_error& e) {
    log::error(std::string(e.what()) + "; characters DejaVu lacks show as boxes");
    file.clear();
    return nullptr;
  }
}

std::pair<std::filesystem::path, int> TextRenderer::resolve(std::string_view font_name, float line_pixels) {
  std::filesystem::path file = font_file(font_name);
  if (!std::filesystem::is_regular_file(file)) {
    static std::set<std::string> reported;
    if (reported.insert(std::string(font_name)).second)
      log::error("Font \"" + std::string(font_name) + "\" not found (" + file.string() +
                 "); using DejaVu Sans");
    file = font_file("");
  }
  const int points = std::clamp(static_cast<int>(std::lround(line_pixels * points_per_line(file))), 4, 400);
  return {file, points};
}

// Each character goes to the chosen font when it has it, else to the first fallback that has
// it, else to the chosen font, which draws its box. A fallback is opened only for the texts
// that reach it.
std::vector<TextRenderer::Glyph> TextRenderer::glyphs(Font& primary, int points, std::string_view text,
                                                      std::vector<Font*>& faces) {
  faces.assign(1 + fallback_files_.size(), nullptr);
  faces[0] = &primary;
  std::vector<bool> asked(faces.size(), false);
  const auto face = [&](std::size_t k) {
    if (!asked[k]) {
      faces[k] = fallback_for(primary, points, k - 1);
      asked[k] = true;
    }
    return faces[k];
  };
  std::vector<Glyph> out;
  for (std::size_t i = 0; i < text.size();) {
    Glyph g;
    g.begin = i;
    g.cp = next_utf8(text, i);
    g.end = i;
    if (!is_control(g.cp) && !TTF_GlyphIsProvided32(primary.ttf, g.cp)) {
      for (std::size_t k = 1; k < faces.size() && g.face == 0; ++k)
        if (Font* f = face(k); f && TTF_GlyphIsProvided32(f->ttf, g.cp)) g.face = k;
    }
    if (is_mark(g.cp) && !out.empty() && TTF_GlyphIsProvided32(faces[out.back().face]->ttf, g.cp))
      g.face = out.back().face;
    out.push_back(g);
  }
  return out;
}

std::vector<TextRun> TextRenderer::runs(std::string_view font_name, std::string_view text) {
  const auto [file, points] = resolve(font_name, 32.0f);
  std::vector<Font*> faces;
  std::vector<TextRun> out;
  std::size_t face = 0;
  for (const Glyph& g : glyphs(font(file, points), points, text, faces)) {
    if (out.empty() || face != g.face) {
      face = g.face;
      out.push_back({"", (face == 0 ? file : fallback_files_[face - 1]).filename().string()});
    }
    out.back().text.append(text.substr(g.begin, g.end - g.begin));
  }
  return out;
}

Picture TextRenderer::draw(const std::filesystem::path& file, int points, std::string_view text,
                           int wrap_pixels, TextLineAlign align) {
  Font& f = font(file, points);
  std::vector<Font*> faces;
  const std::vector<Glyph> all = glyphs(f, points, text, faces);
  if (std::any_of(all.begin(), all.end(), [](const Glyph& g) { return g.face != 0; }))
    return draw_mixed(faces, text, all, wrap_pixels, align);

  // One font covers it all: SDL_ttf lays it out itself.
  TTF_SetFontWrappedAlign(f.ttf, align == TextLineAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                 : align == TextLineAlign::Centre ? TTF_WRAPPED_ALIGN_CENTER
                                                                  : TTF_WRAPPED_ALIGN_RIGHT);
  const std::string line(text);
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(f.ttf, line.c_str(), kGlyphWhite,
                                                        static_cast<Uint32>(std::max(0, wrap_pixels)));
  Picture p = to_picture(surface);
  SDL_FreeSurface(surface);
  return p;
}

// More than one font in a text: SDL_ttf draws a line in one font only, so the lines are broken
// here, measured run by run, and each run is drawn on its own and laid onto the picture on the
// chosen font's baseline. The picture's size follows SDL_ttf's own wrapped layout (lines a
// line skip apart; as wide as the wrap width once the text wraps), so a name in any script
// takes the place a Latin one would.
Picture TextRenderer::draw_mixed(const std::vector<Font*>& faces, std::string_view text,
                                 const std::vector<Glyph>& g, int wrap_pixels, TextLineAlign align) {
  TTF_Font* primary = faces[0]->ttf;
  const auto for_runs = [&](std::size_t begin, std::size_t end, auto&& each) {
    for (std::size_t s = begin; s < end;) {
      std::size_t e = s + 1;
      while (e < end && g[e].face == g[s].face) ++e;
      each(faces[g[s].face]->ttf, std::string(text.substr(g[s].begin, g[e - 1].end - g[s].begin)));
      s = e;
    }
  };
  const auto measure = [&](std::size_t begin, std::size_t end) {
    int width = 0;
    for_runs(begin, end, [&](TTF_Font* ttf, const std::string& run) {
      int w = 0, h = 0;
      if (TTF_SizeUTF8(ttf, run.c_str(), &w, &h) == 0) width += w;
    });
    return width;
  };
  const auto may_break_before = [&](std::size_t p) {
    const char32_t a = g[p - 1].cp, b = g[p].cp;
    if (is_space(b) || is_mark(b)) return false;
    if (is_space(a)) return true;
    return (is_wide(a) || is_wide(b)) && !never_starts_line(b) && !never_ends_line(a);
  };

  std::vector<Line> lines;
  const auto wrap_paragraph = [&](std::size_t a, std::size_t b) {
    std::size_t s = a;
    do {
      if (wrap_pixels <= 0 || measure(s, b) <= wrap_pixels) {
        lines.push_back({s, b});
        return;
      }
      std::size_t end = 0, next = 0;
      for (std::size_t p = s + 1; p < b; ++p) {
        if (!may_break_before(p)) continue;
        std::size_t e = p;
        while (e > s && is_space(g[e - 1].cp)) --e;
        if (e == s) continue;
        if (measure(s, e) > wrap_pixels) break;
        end = e;
        next = p;
      }
      if (next == 0) {
        // A word wider than the line: break it where it overflows, keeping accents on.
        std::size_t k = s + 1;
        while (k < b && is_mark(g[k].cp)) ++k;
        while (k < b) {
          std::size_t n = k + 1;
          while (n < b && is_mark(g[n].cp)) ++n;
          if (measure(s, n) > wrap_pixels) break;
          k = n;
        }
        end = next = k;
      }
      lines.push_back({s, end});
      s = next;
      while (s < b && is_space(g[s].cp)) ++s;
    } while (s < b);
  };
  std::size_t start = 0;
  for (std::size_t i = 0; i <= g.size(); ++i) {
    if (i < g.size() && g[i].cp != '\n' && g[i].cp != '\r') continue;
    wrap_paragraph(start, i);
    if (i + 1 < g.size() && g[i].cp == '\r' && g[i + 1].cp == '\n') ++i;
    start = i + 1;
  }

  int widest = 0;
  for (Line& line : lines) widest = std::max(widest, line.width = measure(line.begin, line.end));
  const int skip = TTF_FontLineSkip(primary);
  const int ascent = TTF_FontAscent(primary);
  Picture p;
  p.width = std::max(1, wrap_pixels > 0 && lines.size() > 1 ? std::max(wrap_pixels, widest) : widest);
  p.height = static_cast<int>(lines.size() - 1) * skip + TTF_FontHeight(primary);
  p.rgba.assign(static_cast<std::size_t>(p.width) * p.height * 4, 255);
  for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 0;

  for (std::size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    int x = align == TextLineAlign::Left     ? 0
            : align == TextLineAlign::Centre ? (p.width - line.width) / 2
                                             : p.width - line.width;
    for_runs(line.begin, line.end, [&](TTF_Font* ttf, const std::string& run) {
      SDL_Surface* surface = TTF_RenderUTF8_Blended(ttf, run.c_str(), kGlyphWhite);
      const Picture glyphs = to_picture(surface);
      SDL_FreeSurface(surface);
      const int top = static_cast<int>(l) * skip + ascent - TTF_FontAscent(ttf);
      // Coverage adds up as the stronger of the two, so glyphs reaching over a run's edge keep
      // their ink.
      for (int y = 0; y < glyphs.height; ++y) {
        const int ty = top + y;
        if (ty < 0 || ty >= p.height) continue;
        for (int gx = 0; gx < glyphs.width; ++gx) {
          const int tx = x + gx;
          if (tx < 0 || tx >= p.width) continue;
          std::uint8_t& to = p.rgba[(static_cast<std::size_t>(ty) * p.width + tx) * 4 + 3];
          to = std::max(to, glyphs.rgba[(static_cast<std::size_t>(y) * glyphs.width + gx) * 4 + 3]);
        }
      }
      int w = 0, h = 0;
      x += TTF_SizeUTF8(ttf, run.c_str(), &w, &h) == 0 ? w : glyphs.width;
    });
  }
  return p;
}

int TextRenderer::line_width(Font& primary, int points, std::string_view line) {
  std::vector<Font*> faces;
  const std::vector<Glyph> g = glyphs(primary, points, line, faces);
  int width = 0;
  for (std::size_t s = 0; s < g.size();) {
    std::size_t e = s + 1;
    while (e < g.size() && g[e].face == g[s].face) ++e;
    const std::string run(line.substr(g[s].begin, g[e - 1].end - g[s].begin));
    int w = 0, h = 0;
    if (TTF_SizeUTF8(faces[g[s].face]->ttf, run.c_str(), &w, &h) == 0) width += w;
    s = e;
  }
  return width;
}

namespace {

constexpr std::string_view kEllipsis = "\u2026";

// The ends of the characters of text, a combining mark kept with what it marks.
std::vector<std::size_t> character_ends(std::string_view text) {
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = next_utf8(text, i);
    if (is_mark(cp) && !ends.empty())
      ends.back() = i;
    else
      ends.push_back(i);
  }
  return ends;
}

// The longest prefix of text, in whole characters, for which fits(prefix + ellipsis) holds.
template <class Fits>
std::string shortened(std::string_view text, std::size_t cap, Fits fits) {
  std::vector<std::size_t> ends = character_ends(text);
  if (ends.size() > cap) ends.resize(cap);
  std::size_t lo = 0, hi = ends.size();  // lo characters fit, hi+1 do not
  while (lo < hi) {
    const std::size_t mid = (lo + hi + 1) / 2;
    std::string probe(text.substr(0, ends[mid - 1]));
    probe += kEllipsis;
    if (fits(probe))
      lo = mid;
    else
      hi = mid - 1;
  }
  std::string out(text.substr(0, lo == 0 ? 0 : ends[lo - 1]));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out + std::string(kEllipsis);
}

}  // namespace

const std::string& TextRenderer::fit(std::string_view font_name, float line_pixels, std::string_view text,
                                     int wrap_pixels, int box_width, int box_height) {
  // Named rather than bound: clang before 16 (the web build's is 14) cannot capture a structured
  // binding in the lambdas below.
  const auto resolved = resolve(font_name, std::max(1.0f, line_pixels));
  const auto& file = resolved.first;
  const int points = resolved.second;
  auto key = std::make_tuple(file.string(), points, std::string(text), std::max(0, wrap_pixels), box_width,
                             box_height);
  if (auto it = fitted_.find(key); it != fitted_.end()) {
    it->second.used = frame_;
    return it->second.text;
  }
  Font& f = font(file, points);
  // No box holds more characters than this: a long name is cut before it is measured.
  const std::size_t per_line = static_cast<std::size_t>(std::max(1, box_width) / std::max(1, points / 5)) + 8;
  std::string out;
  if (wrap_pixels <= 0 || box_height <= 0) {
    // Line by line, each shortened to the box's width.
    std::size_t start = 0;
    while (start <= text.size()) {
      const std::size_t nl = std::min(text.find('\n', start), text.size());
      const std::string_view line = text.substr(start, nl - start);
      const bool fits = box_width <= 0 || (line.size() <= per_line * 4 && line_width(f, points, line) <= box_width);
      out += fits ? std::string(line) : shortened(line, per_line, [&](const std::string& p) {
        return line_width(f, points, p) <= box_width;
      });
      if (nl >= text.size()) break;
      out += '\n';
      start = nl + 1;
    }
  } else {
    // Wrapped: as many lines as the box's height takes (at least one), the last one ending
    // in an ellipsis when more would follow.
    const int skip = std::max(1, TTF_FontLineSkip(f.ttf));
    const int lines = std::max(1, (box_height - TTF_FontHeight(f.ttf)) / skip + 1);
    const auto fits = [&](std::string_view t) {
      return draw(file, points, t, wrap_pixels, TextLineAlign::Left).height <= (lines - 1) * skip + TTF_FontHeight(f.ttf);
    };
    const std::size_t cap = per_line * (static_cast<std::size_t>(lines) + 1);
    out = character_ends(text).size() <= cap && fits(text) ? std::string(text) : shortened(text, cap, fits);
  }
  Fitted& entry = fitted_[std::move(key)];
  entry.text = std::move(out);
  entry.used = frame_;
  return entry.text;
}

Picture TextRenderer::picture(std::string_view font_name, float line_pixels, std::string_view text,
                              int wrap_pixels, TextLineAlign align) {
  if (text.empty() || line_pixels < 1.0f) return {};
  const auto [file, points] = resolve(font_name, line_pixels);
  return draw(file, points, text, std::max(0, wrap_pixels), align);
}

const TextImage& TextRenderer::render(std::string_view font_name, float line_pixels, std::string_view text,
                                      int wrap_pixels, TextLineAlign align) {
  if (text.empty() || line_pixels < 1.0f) return empty_;
  const auto [file, points] = resolve(font_name, line_pixels);
  Key key{file.string(), points, std::string(text), std::max(0, wrap_pixels), static_cast<int>(align)};
  if (auto it = images_.find(key); it != images_.end()) {
    it->second.used = frame_;
    return it->second.image;
  }

  const Picture glyphs = draw(file, points, text, std::max(0, wrap_pixels), align);
  Entry entry;
  entry.used = frame_;
  if (!glyphs.empty()) {
    glGenTextures(1, &entry.image.texture);
    glBindTexture(GL_TEXTURE_2D, entry.image.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, glyphs.width, glyphs.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 glyphs.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    entry.image.size = {glyphs.width, glyphs.height};
  }
  return images_.emplace(std::move(key), entry).first->second.image;
}

const TextRenderer::Fit& TextRenderer::shrink_to_fit(std::string_view font_name, float line_pixels,
                                                     float smallest_pixels, std::string_view text, int wrap_pixels,
                                                     int box_width, int box_height) {
  const int largest = std::max(1, static_cast<int>(std::lround(line_pixels)));
  const int smallest = std::clamp(static_cast<int>(std::lround(smallest_pixels)), 1, largest);
  auto key = std::make_tuple(std::string(font_name), largest, smallest, std::string(text), std::max(0, wrap_pixels),
                             box_width, box_height);
  if (auto it = shrunk_.find(key); it != shrunk_.end()) {
    it->second.used = frame_;
    return it->second.fit;
  }
  // Whole: nothing cut, and no word wider than a line, which the wrap would break in two
  // ("COLOUR-SA / FE"): a text is drawn smaller before a word of it is split.
  const auto words_whole = [&](int pixels) {
    if (wrap_pixels <= 0) return true;
    const auto resolved = resolve(font_name, static_cast<float>(pixels));
    Font& f = font(resolved.first, resolved.second);
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = std::min(text.find_first_of(" \n", start), text.size());
      if (end > start && line_width(f, resolved.second, text.substr(start, end - start)) > wrap_pixels) return false;
      start = end + 1;
    }
    return true;
  };
  const auto whole = [&](int pixels) {
    return fit(font_name, static_cast<float>(pixels), text, wrap_pixels, box_width, box_height) == text &&
           words_whole(pixels);
  };
  Fit out;
  if (largest == smallest || whole(largest)) {
    out.line_pixels = static_cast<float>(largest);
  } else {
    // The largest whole-pixel line height at which the text fits whole: lo fits (or is the
    // floor), hi does not.
    int lo = smallest, hi = largest;
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      (whole(mid) ? lo : hi) = mid;
    }
    out.line_pixels = static_cast<float>(lo);
  }
  out.text = fit(font_name, out.line_pixels, text, wrap_pixels, box_width, box_height);
  if (out.line_pixels == static_cast<float>(largest)) out.line_pixels = line_pixels;  // as asked, unrounded
  Shrunk& entry = shrunk_[std::move(key)];
  entry.fit = std::move(out);
  entry.used = frame_;
  return entry.fit;
}

void TextRenderer::end_frame() {
  for (auto it = shrunk_.begin(); it != shrunk_.end();) it = it->second.used < frame_ ? shrunk_.erase(it) : std::next(it);
  for (auto it = fitted_.begin(); it != fitted_.end();) it = it->second.used < frame_ ? fitted_.erase(it) : std::next(it);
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

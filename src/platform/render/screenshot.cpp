/*
 * Takes the picture back from GL and works on it in memory: read_framebuffer fills a Picture from
 * the bound framebuffer and turns it upright, the Picture methods answer questions about its
 * colours, and write_png encodes an opaque copy through stb. Only the read needs a current GL
 * context; what follows works on the byte vector alone.
 */
#include "platform/render/screenshot.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <unordered_set>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace axle {

Color Picture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return kClear;
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Color Picture::mean(int x, int y, int w, int h) const {
  // Clips to the half-open ranges [x0, x1) and [y0, y1), so mean(-2, 0, 4, 1) averages columns 0
  // and 1; a rectangle wholly outside leaves n at 0 and gives kClear.
  const int x0 = std::max(0, x);
  const int y0 = std::max(0, y);
  const int x1 = std::min(width, x + w);
  const int y1 = std::min(height, y + h);
  Color sum(0.0f);
  int n = 0;
  for (int j = y0; j < y1; ++j) {
    for (int i = x0; i < x1; ++i) {
      sum += pixel(i, j);
      ++n;
    }
  }
  return n ? sum / static_cast<float>(n) : kClear;
}

std::size_t Picture::distinct_colors(std::size_t limit) const {
  std::unordered_set<std::uint32_t> seen;
  // A pixel's four bytes, alpha included, are compared as one integer, and the scan ends as soon
  // as limit colours are found.
  for (std::size_t i = 0; i + 3 < rgba.size() && seen.size() < limit; i += 4) {
    std::uint32_t v = 0;
    std::memcpy(&v, &rgba[i], 4);
    seen.insert(v);
  }
  return seen.size();
}

Picture read_framebuffer(int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  p.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
  // GL's rows go bottom to top; pictures go top to bottom.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> line(row);
  // Swaps rows in pairs from both ends: with height 5, rows 0 and 4 then 1 and 3 trade places, and
  // row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = &p.rgba[static_cast<std::size_t>(y) * row];
    std::uint8_t* b = &p.rgba[static_cast<std::size_t>(height - 1 - y) * row];
    std::memcpy(line.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, line.data(), row);
  }
  return p;
}

void write_png(const Picture& picture, const std::filesystem::path& path) {
  if (picture.empty()) throw std::runtime_error("no picture to write to " + path.string());
  std::error_code ec;
  // The error code is dropped because a folder that could not be made makes the write below fail
  // and throw.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::vector<std::uint8_t> opaque = picture.rgba;
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  if (!stbi_write_png(path.c_str(), picture.width, picture.height, 4, opaque.data(), picture.width * 4))
    throw std::runtime_error("cannot write the screenshot " + path.string());
}

}  // namespace axle

// Reading the picture back: the bound framebuffer's pixels as an RGBA8 image (rows top to
// bottom), and PNG files of it.
#pragma once

#include "platform/fx/color.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace axle {

struct Picture {
  int width = 0;
  int height = 0;
  /// Rows top to bottom, 4 bytes (R, G, B, A) a pixel.
  std::vector<std::uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0; }
  /// The pixel at column x, row y from the top; transparent black outside.
  Color pixel(int x, int y) const;
  /// The mean colour of a rectangle of pixels (clipped to the picture).
  Color mean(int x, int y, int w, int h) const;
  /// How many different colours the picture holds, up to limit (a blank frame has one).
  std::size_t distinct_colors(std::size_t limit = 1024) const;
};

/// The pixels of the bound framebuffer, width x height from its bottom-left corner.
Picture read_framebuffer(int width, int height);

/// Writes a PNG (opaque: alpha forced to 255); throws std::runtime_error naming the path when
/// it cannot. Missing parent folders are made.
void write_png(const Picture& picture, const std::filesystem::path& path);

}  // namespace axle

// Signed distances of simple shapes, for the pictures painted in code (the driving display's
// and the menus' icons): negative inside, in the picture's own space (-1..1 across, y down).
#pragma once

#include "platform/core/math.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace kit::sdf {

using axle::Vec2;

inline float box(Vec2 p, Vec2 half) {
  const Vec2 d = glm::abs(p) - half;
  return glm::length(glm::max(d, Vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f);
}
inline float rounded(Vec2 p, Vec2 half, float r) { return box(p, half - Vec2(r)) - r; }
inline float circle(Vec2 p, float r) { return glm::length(p) - r; }
inline float segment(Vec2 p, Vec2 a, Vec2 b, float r) {
  const Vec2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}
// A chevron pointing up with its tip at y.
inline float chevron(Vec2 p, float y, float w) {
  return std::min(segment(p, Vec2(-0.42f, y + 0.32f), Vec2(0.0f, y), w),
                  segment(p, Vec2(0.42f, y + 0.32f), Vec2(0.0f, y), w));
}
// A ring of radius r and half thickness w.
inline float ring(Vec2 p, float r, float w) { return std::abs(circle(p, r)) - w; }
// A filled triangle a, b, c (any winding).
inline float triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  const Vec2 e0 = b - a, e1 = c - b, e2 = a - c;
  const Vec2 v0 = p - a, v1 = p - b, v2 = p - c;
  const Vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
  const Vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
  const Vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
  const float s = (e0.x * e2.y - e0.y * e2.x) > 0.0f ? 1.0f : -1.0f;
  const float dx = std::min({glm::dot(pq0, pq0), glm::dot(pq1, pq1), glm::dot(pq2, pq2)});
  const float dy = std::min({s * (v0.x * e0.y - v0.y * e0.x), s * (v1.x * e1.y - v1.y * e1.x),
                             s * (v2.x * e2.y - v2.y * e2.x)});
  return -std::sqrt(dx) * (dy > 0.0f ? 1.0f : -1.0f);
}
// Coverage of a shape at distance d, with an edge about a pixel and a half wide.
inline float cover(float d, float px) { return std::clamp(0.5f - d / px, 0.0f, 1.0f); }

}  // namespace kit::sdf

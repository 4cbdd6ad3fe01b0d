#include "platform/render/static_batches.h"

#include "platform/fx/renderers.h"

#include <glm/gtc/packing.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>

namespace axle::gl {
namespace {

// A batch vertex: position, normal, colour (rgba), emission (rgb) with the unlit flag in w.
constexpr int kFloatsPerVertex = 14;
using Vertex = std::array<float, kFloatsPerVertex>;

// Frames a renderer must hold still before it joins a cell; one that has moved before waits
// longer, so a car that stops for a moment does not rebuild its cell twice.
constexpr int kStillFrames = 2;
constexpr int kSettleFrames = 120;

glm::vec3 position_of(const Vertex& v) { return {v[0], v[1], v[2]}; }

// A batch vertex as the cell's buffer holds it: the position in floats, the normal in 16-bit
// fractions, colour and emission in half floats (36 bytes rather than 56; a lit course has
// hundreds of thousands of them).
struct GpuVertex {
  float position[3];
  std::int16_t normal[4];
  std::uint16_t color[4];
  std::uint16_t emission[4];
};
static_assert(sizeof(GpuVertex) == 36);

GpuVertex packed(const Vertex& v) {
  GpuVertex g{};
  for (int i = 0; i < 3; ++i) {
    g.position[i] = v[static_cast<std::size_t>(i)];
    g.normal[i] = static_cast<std::int16_t>(std::lround(std::clamp(v[static_cast<std::size_t>(3 + i)], -1.0f, 1.0f) * 32767.0f));
  }
  for (int i = 0; i < 4; ++i) {
    g.color[i] = glm::packHalf1x16(v[static_cast<std::size_t>(6 + i)]);
    g.emission[i] = glm::packHalf1x16(v[static_cast<std::size_t>(10 + i)]);
  }
  return g;
}

// Blends all fourteen floats. The normal is not made unit length again here; the mesh vertex
// shader normalises it.
Vertex lerp(const Vertex& a, const Vertex& b, float t) {
  Vertex m;
  for (int i = 0; i < kFloatsPerVertex; ++i) m[i] = a[i] + (b[i] - a[i]) * t;
  return m;
}

// Within the part of a lamp's reach where its light shows (its falloff is all but gone in
// the last fifth).
bool near_any(const Vertex& a, const Vertex& b, const Vertex& c, const std::vector<StillLight>& lights) {
  const glm::vec3 lo = glm::min(glm::min(position_of(a), position_of(b)), position_of(c));
  const glm::vec3 hi = glm::max(glm::max(position_of(a), position_of(b)), position_of(c));
  for (const StillLight& l : lights) {
    // Measured to the triangle's bounding box, which can be nearer than the triangle itself: this
    // may cut a face needlessly but never misses one in reach. A range of 10 gives a reach of 8,
    // compared as 64 squared.
    const glm::vec3 closest = glm::clamp(l.position, lo, hi);
    const glm::vec3 d = closest - l.position;
    const float reach = l.range * 0.8f;
    if (glm::dot(d, d) <= reach * reach) return true;
  }
  return false;
}

// Halves the longest edge until every triangle within reach of a lamp is small enough; the
// winding stays as it was.
void cut(const Vertex& a, const Vertex& b, const Vertex& c, const std::vector<StillLight>& lights,
         const std::function<void(const Vertex&, const Vertex&, const Vertex&)>& emit, int depth = 0) {
  const float ab = glm::length(position_of(b) - position_of(a));
  const float bc = glm::length(position_of(c) - position_of(b));
  const float ca = glm::length(position_of(a) - position_of(c));
  const float longest = std::max({ab, bc, ca});
  // Slivers (the sides of a thin road piece) light the same along their length: not worth it.
  const float area = 0.5f * glm::length(glm::cross(position_of(b) - position_of(a), position_of(c) - position_of(a)));
  // Twice the area over the longest edge is the triangle's height on that edge. A right triangle
  // 10 m by 0.2 m has area 1 and height about 0.2, so it counts as a sliver. A triangle with no
  // area gets height 0 and is emitted whole.
  const bool sliver = 2.0f * area / std::max(longest, 1e-6f) < 0.25f;
  // An edge of 12 m is halved to 6, then to 3, which passes. Each half is tested afresh, so parts
  // out of a lamp's reach stay large. The depth limit bounds the recursion.
  if (depth > 24 || longest <= StaticBatches::kLitEdge || sliver || !near_any(a, b, c, lights)) {
    emit(a, b, c);
    return;
  }
  // Comparing floats for equality works here because longest is a copy of one of the three
  // lengths.
  if (longest == ab) {
    const Vertex m = lerp(a, b, 0.5f);
    cut(a, m, c, lights, emit, depth + 1);
    cut(m, b, c, lights, emit, depth + 1);
  } else if (longest == bc) {
    const Vertex m = lerp(b, c, 0.5f);
    cut(a, b, m, lights, emit, depth + 1);
    cut(a, m, c, lights, emit, depth + 1);
  } else {
    const Vertex m = lerp(c, a, 0.5f);
    cut(a, b, m, lights, emit, depth + 1);
    cut(m, b, c, lights, emit, depth + 1);
  }
}

// Height is ignored. floor() matters below zero: x = -1 belongs to cell -1, where a plain cast
// would give 0 and make the cells around the origin double width.
glm::ivec2 cell_of(const glm::vec3& p) {
  return {static_cast<int>(std::floor(p.x / StaticBatches::kCellSize)),
          static_cast<int>(std::floor(p.z / StaticBatches::kCellSize))};
}

struct VertexHash {
  std::size_t operator()(const Vertex& v) const {
    std::size_t h = 1469598103934665603ull;
    for (float f : v) {
      std::uint32_t bits;
      std::memcpy(&bits, &f, sizeof bits);
      // The whole vertex takes part, so corners at one place with different normals or colours
      // remain separate entries.
      h = (h ^ bits) * 1099511628211ull;
    }
    return h;
  }
};

// GL ignores the name 0, so this also works for a cell that was emptied before it was ever built.
void free_buffers(const StaticBatches::Cell& cell) {
  glDeleteVertexArrays(1, &cell.vao);
  glDeleteBuffers(1, &cell.vertices);
  glDeleteBuffers(1, &cell.indices);
}

}  // namespace

StaticBatches::~StaticBatches() {
  for (auto& [key, cell] : cells_) free_buffers(*cell);
}

// The first frame is number 1, which leaves 0 in Track::seen to mean "never observed".
void StaticBatches::begin_frame() { ++frame_; }

bool StaticBatches::observe(const MeshRenderer& renderer, const glm::mat4& model, const Color& color) {
  // Cells keep the address of this entry. References into an unordered_map survive rehashing, so
  // it stays valid until the entry is erased.
  Track& t = tracks_[&renderer];
  const Material& m = *renderer.material();
  const bool fresh = t.seen == 0;
  const bool same = !fresh && t.model == model && t.color == color && t.mesh == renderer.mesh() &&
                    t.emission == m.emission && t.unlit == m.unlit && t.casts == renderer.cast_shadows;
  t.seen = frame_;
  if (!same) {
    if (t.batched) leave(t);
    // The first sighting is not a move. Any later change is, a colour change included, and from
    // then on this renderer waits kSettleFrames.
    if (!fresh) t.moved_before = true;
    t.still = 0;
    t.model = model;
    t.color = color;
    t.mesh = renderer.mesh();
    t.emission = m.emission;
    t.unlit = m.unlit;
    t.casts = renderer.cast_shadows;
    return false;
  }
  ++t.still;
  // Pictures and see-through surfaces keep their own draws.
  const bool batchable = m.main_texture.empty() && color.a >= 0.999f && t.mesh && !t.mesh->indices.empty();
  // First seen in frame 1, a renderer has still = 1 in frame 2 and joins in frame 3. It returns
  // true in that same frame, because end_frame() builds the cell before cells() is read for
  // drawing.
  if (!t.batched && batchable && t.still >= (t.moved_before ? kSettleFrames : kStillFrames)) join(t);
  return t.batched;
}

void StaticBatches::end_frame(const std::vector<StillLight>& lights) {
  // Lamps that came, went or moved change where faces are cut: everything is cut again.
  if (lights != lights_) {
    lights_ = lights;
    for (auto& [r, t] : tracks_)
      if (t.batched) {
        leave(t);
        join(t);
      }
  }
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    if (it->second.seen != frame_) {
      if (it->second.batched) leave(it->second);
      it = tracks_.erase(it);
    } else {
      ++it;
    }
  }
  live_.clear();
  for (auto it = cells_.begin(); it != cells_.end();) {
    Cell& cell = *it->second;
    if (cell.members.empty()) {
      free_buffers(cell);
      it = cells_.erase(it);
      continue;
    }
    if (cell.dirty) build(cell);
    live_.push_back(&cell);
    ++it;
  }
  pieces_ = {};
}

StaticBatches::Cell& StaticBatches::cell_at(const glm::ivec2& key) {
  auto& slot = cells_[key];
  if (!slot) {
    // A new cell starts dirty. Its key must be set, as build() picks out pieces by it.
    slot = std::make_unique<Cell>();
    slot->key = key;
  }
  return *slot;
}

const std::vector<StaticBatches::Piece>& StaticBatches::pieces_of(const Track& t) {
  auto [slot, fresh] = pieces_.try_emplace(&t);
  std::vector<Piece>& pieces = slot->second;
  if (!fresh) return pieces;
  const Mesh& mesh = *t.mesh;
  const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(t.model)));
  const bool mirrored = glm::determinant(glm::mat3(t.model)) < 0.0f;
  const auto vertex = [&](std::uint32_t i) {
    const glm::vec3 p(t.model * glm::vec4(mesh.positions[i], 1.0f));
    const glm::vec3 n = glm::normalize(normal_matrix * (i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0)));
    const Color c = (i < mesh.colors.size() ? mesh.colors[i] : kWhite) * t.color;
    return Vertex{p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a,
                  t.emission.r, t.emission.g, t.emission.b, t.unlit ? 1.0f : 0.0f};
  };
  const auto emit = [&](const Vertex& a, const Vertex& b, const Vertex& c) {
    const glm::ivec2 key = cell_of((position_of(a) + position_of(b) + position_of(c)) / 3.0f);
    auto piece = std::find_if(pieces.begin(), pieces.end(), [&](const Piece& p) { return p.cell == key; });
    if (piece == pieces.end()) piece = pieces.insert(pieces.end(), Piece{key, {}});
    for (const Vertex* v : {&a, &b, &c}) piece->vertices.insert(piece->vertices.end(), v->begin(), v->end());
  };
  for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
    const Vertex a = vertex(mesh.indices[k]);
    const Vertex b = vertex(mesh.indices[k + 1]);
    const Vertex c = vertex(mesh.indices[k + 2]);
    // A mirroring transform turns the winding round; merged triangles all wind one way.
    if (mirrored)
      cut(a, c, b, lights_, emit);
    else
      cut(a, b, c, lights_, emit);
  }
  return pieces;
}

void StaticBatches::join(Track& t) {
  t.cells.clear();
  for (const Piece& p : pieces_of(t)) {
    t.cells.push_back(p.cell);
    Cell& cell = cell_at(p.cell);
    cell.members.push_back(&t);
    cell.dirty = true;
  }
  t.batched = true;
  ++batched_;
}

void StaticBatches::leave(Track& t) {
  for (const glm::ivec2& key : t.cells) {
    auto it = cells_.find(key);
    if (it == cells_.end()) continue;
    auto& members = it->second->members;
    members.erase(std::remove(members.begin(), members.end(), &t), members.end());
    it->second->dirty = true;
  }
  t.cells.clear();
  pieces_.erase(&t);
  t.batched = false;
  --batched_;
}

void StaticBatches::build(Cell& cell) {
  std::vector<GpuVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::unordered_map<Vertex, std::uint32_t, VertexHash> index_of;
  cell.lo = glm::vec3(1e30f);
  cell.hi = glm::vec3(-1e30f);
  cell.casters.clear();
  // The lowest point of the cell: its ground. A face lying on it (grass, road, markings, and
  // the sides and undersides of the thin slabs they are made of) can shade nothing but what is
  // under the ground or a hand's breadth beside it, so it is left out of the shadow pass, which
  // then draws only what stands up from it. Casters first, each renderer's together, so the
  // shadow pass draws ranges of the same buffers.
  float ground = 1e30f;
  for (const Track* t : cell.members)
    for (const Piece& p : pieces_of(*t))
      if (p.cell == cell.key)
        for (std::size_t f = 1; f < p.vertices.size(); f += kFloatsPerVertex) ground = std::min(ground, p.vertices[f]);
  const auto on_ground = [&](const Vertex& a, const Vertex& b, const Vertex& c) {
    constexpr float kHeight = 0.15f;
    return a[1] < ground + kHeight && b[1] < ground + kHeight && c[1] < ground + kHeight;
  };
  const auto add = [&](const Vertex& v) {
    const glm::vec3 at = position_of(v);
    cell.lo = glm::min(cell.lo, at);
    cell.hi = glm::max(cell.hi, at);
    auto [it, fresh] = index_of.try_emplace(v, static_cast<std::uint32_t>(vertices.size()));
    if (fresh) vertices.push_back(packed(v));
    indices.push_back(it->second);
  };
  std::vector<std::array<Vertex, 3>> tris, flat;
  for (const bool casters : {true, false}) {
    for (const Track* t : cell.members) {
      const bool track_casts = t->casts && !t->unlit;
      if (!track_casts && casters) continue;
      tris.clear();
      for (const Piece& p : pieces_of(*t)) {
        if (p.cell != cell.key) continue;
        const std::size_t stride = 3 * kFloatsPerVertex;
        for (std::size_t f = 0; f + stride <= p.vertices.size(); f += stride) {
          std::array<Vertex, 3> tri;
          for (std::size_t k = 0; k < 3; ++k)
            std::copy_n(p.vertices.begin() + static_cast<std::ptrdiff_t>(f + k * kFloatsPerVertex), kFloatsPerVertex,
                        tri[k].begin());
          if ((track_casts && !on_ground(tri[0], tri[1], tri[2])) == casters) tris.push_back(tri);
        }
      }
      if (!casters) {
        flat.insert(flat.end(), tris.begin(), tris.end());
        continue;
      }
      // A renderer's casters by the patch of ground they stand on (one mesh may hold a whole
      // row of trees): each patch is drawn into the shadow map only when its shadow can be seen.
      const auto patch = [](const std::array<Vertex, 3>& tri) {
        const glm::vec3 c = (position_of(tri[0]) + position_of(tri[1]) + position_of(tri[2])) / 3.0f;
        return glm::ivec2(glm::floor(glm::vec2(c.x, c.z) / StaticBatches::kCasterPatch));
      };
      std::stable_sort(tris.begin(), tris.end(), [&](const auto& a, const auto& b) { return KeyLess{}(patch(a), patch(b)); });
      for (std::size_t i = 0; i < tris.size();) {
        const glm::ivec2 key = patch(tris[i]);
        CasterRange range{static_cast<GLsizei>(indices.size()), 0, glm::vec3(1e30f), glm::vec3(-1e30f)};
        for (; i < tris.size() && patch(tris[i]) == key; ++i) {
          for (const Vertex& v : tris[i]) {
            range.lo = glm::min(range.lo, position_of(v));
            range.hi = glm::max(range.hi, position_of(v));
            add(v);
          }
        }
        range.count = static_cast<GLsizei>(indices.size()) - range.first;
        cell.casters.push_back(range);
      }
    }
  }
  for (const auto& tri : flat)
    for (const Vertex& v : tri) add(v);
  cell.index_count = static_cast<GLsizei>(indices.size());

  if (!cell.vao) {
    glGenVertexArrays(1, &cell.vao);
    glGenBuffers(1, &cell.vertices);
    glGenBuffers(1, &cell.indices);
    glBindVertexArray(cell.vao);
    glBindBuffer(GL_ARRAY_BUFFER, cell.vertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cell.indices);
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    const auto at = [](std::size_t offset) { return reinterpret_cast<void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_SHORT, GL_TRUE, stride, at(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_HALF_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, color)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_HALF_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, emission)));
  } else {
    glBindVertexArray(cell.vao);
    glBindBuffer(GL_ARRAY_BUFFER, cell.vertices);
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)), vertices.data(),
               GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  cell.dirty = false;
  ++cell.generation;
}

}  // namespace axle::gl

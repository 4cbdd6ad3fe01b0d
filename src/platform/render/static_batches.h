// Meshes that hold still, merged by where they stand. A renderer whose transform, mesh,
// colour and material have not changed for a few frames hands its triangles, in world space,
// to the 32 m cells of the ground their centres fall in, and a cell is one draw however many
// meshes it holds (and a shadow draw for each of them whose shadow can be seen). A change takes the renderer out again and rebuilds the
// cells it was in. A software rasteriser pays per draw call and per pixel, not per vertex, so
// faces near a lamp that holds still are cut into triangles of at most 3 m: lamps are lit per
// vertex and still light the ground in round pools.
#pragma once

#include "platform/fx/color.h"
#include "platform/fx/mesh.h"

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace axle {
class MeshRenderer;
}

namespace axle::gl {

/// A point or spot light that has held still: what the cut near lamps needs of it.
struct StillLight {
  glm::vec3 position;
  float range;
  bool operator==(const StillLight&) const = default;
};

class StaticBatches {
 public:
  /// Side of a cell, metres.
  static constexpr float kCellSize = 32.0f;
  /// Longest edge of a face within reach of a still lamp, metres.
  static constexpr float kLitEdge = 3.0f;
  /// Side of the squares a renderer's shadow casters are grouped by, metres.
  static constexpr float kCasterPatch = 8.0f;

  // One renderer's share of one cell: triangles in world space, as batch vertices.
  struct Piece {
    glm::ivec2 cell;
    std::vector<float> vertices;  // kFloatsPerVertex per vertex, three vertices a triangle
  };
  struct KeyLess {
    bool operator()(const glm::ivec2& a, const glm::ivec2& b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
  };
  struct Track {
    glm::mat4 model{1.0f};
    Color color;
    MeshPtr mesh;
    Color emission;
    bool unlit = false;
    bool casts = false;
    int still = 0;
    bool moved_before = false;
    bool batched = false;
    std::uint64_t seen = 0;
    /// The last frame a cell holding part of it was drawn or culled (for the counts).
    std::uint64_t counted = 0;
    /// The cells it has triangles in.
    std::vector<glm::ivec2> cells;
  };
  /// One renderer's triangles in a cell's shadow casters that stand on one square of
  /// kCasterPatch: indices [first, first + count).
  struct CasterRange {
    GLsizei first = 0;
    GLsizei count = 0;
    glm::vec3 lo{0.0f}, hi{0.0f};
  };
  struct Cell {
    glm::ivec2 key{0};
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei index_count = 0;
    /// World bounds of all it holds.
    glm::vec3 lo{0.0f}, hi{0.0f};
    /// Each renderer's share of the shadow casters, so that the shadow pass draws only those
    /// whose shadow can be seen, each over its own part of the map.
    std::vector<CasterRange> casters;
    std::vector<Track*> members;
    /// Counts the builds: a cell of the same generation holds the same triangles.
    std::uint64_t generation = 0;
    bool dirty = true;
  };

  StaticBatches() = default;
  ~StaticBatches();
  StaticBatches(const StaticBatches&) = delete;
  StaticBatches& operator=(const StaticBatches&) = delete;

  /// Before the frame's renderers.
  void begin_frame();
  /// A live renderer as it would be drawn now (its world matrix and final colour). True when
  /// a cell draws it this frame, so the caller leaves it out of its own draws.
  bool observe(const MeshRenderer& renderer, const glm::mat4& model, const Color& color);
  /// After the last renderer: the ones that went leave their cells, and every cell that
  /// changed is built again, faces near the still lamps cut small.
  void end_frame(const std::vector<StillLight>& lights);

  /// The cells that hold something, built and ready to draw.
  const std::vector<const Cell*>& cells() const { return live_; }
  int batched_renderers() const { return batched_; }

 private:
  void join(Track& t);
  void leave(Track& t);
  void build(Cell& cell);
  const std::vector<Piece>& pieces_of(const Track& t);
  Cell& cell_at(const glm::ivec2& key);

  std::unordered_map<const MeshRenderer*, Track> tracks_;
  // The triangles of the renderers that joined or whose cells are built this frame, cut for
  // the lamps: made again from their meshes when needed, rather than kept (a lit course holds
  // hundreds of thousands of them).
  std::unordered_map<const Track*, std::vector<Piece>> pieces_;
  std::map<glm::ivec2, std::unique_ptr<Cell>, KeyLess> cells_;
  std::vector<const Cell*> live_;
  std::vector<StillLight> lights_;
  std::uint64_t frame_ = 0;
  int batched_ = 0;
};

}  // namespace axle::gl

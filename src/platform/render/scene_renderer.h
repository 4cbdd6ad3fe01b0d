// Draws what an Fx system holds, as seen by its main camera: the sun's shadow map, lit meshes
// (opaque, then see-through ones back to front), the sky, sprites and particles, into a
// multisampled target resolved into the bound framebuffer. It only reads the scene. A frame is
// two steps so their costs can be told apart: collect() walks the scene into draw lists,
// submit() hands those lists to GL.
//
// Built for a software rasteriser (Mesa's llvmpipe on two threads stands in for a modest
// phone): meshes that hold still are merged by cell of the ground (StaticBatches), so a frame
// is tens of draws; lighting is per vertex; each draw gets the shader variant that does only
// the per-pixel work it needs (a shadow tap where a shadow can fall, moving lights where they
// reach, a texture when it has one).
#pragma once

#include "platform/render/gl_program.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/shaders.h"
#include "platform/render/static_batches.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace axle {

class Fx;
class Light;
struct Material;

struct RenderStats {
  /// Mesh renderers drawn (on their own or in a cell) and left out as unseen.
  int meshes_drawn = 0;
  int meshes_culled = 0;
  /// Mesh renderers drawn into the shadow map, and the triangles drawn there.
  int shadow_casters = 0;
  int shadow_triangles = 0;
  /// Texels of the shadow map drawn this frame: 0 when no caster can shade what is seen, or
  /// when nothing in the map changed since it was last drawn and it is used again.
  int shadow_texels = 0;
  /// Parts of the screen where cells are drawn again with the shadow tap (0: none, or every
  /// receiver takes the tap in its one draw because shadows fall over much of the view).
  int shadow_patches = 0;
  int local_lights = 0;
  int sprites = 0;
  int particles = 0;
  int draw_calls = 0;
  /// Mesh renderers merged into cells, and the cells drawn.
  int batched = 0;
  int cells_drawn = 0;
};

struct SceneRenderOptions {
  /// The first directional light casts shadows when its cast_shadows flag is set.
  bool shadows = true;
  /// The largest side of the shadow map, texels. The map is drawn only over the part of the
  /// view that a caster can shade, so most frames fill a small corner of it.
  int shadow_map_size = 1024;
  /// The side of a shadow-map texel in scene units while what the map covers fits in it at
  /// that size (a car on the road, the props ahead); beyond that the texels double.
  float shadow_texel = 0.02f;
  /// How far along the camera's view shadows reach, scene units.
  float shadow_distance = 60.0f;
  /// Samples per pixel of the scene (multisampled anti-aliasing); 1 draws straight into the
  /// framebuffer. Mesa's software rasteriser pays more than the rest of a frame for 2 or 4.
  int samples = 1;
};

class SceneRenderer {
 public:
  /// Needs a current OpenGL ES 3.0 context; compiles the shaders (throws on failure).
  explicit SceneRenderer(SceneRenderOptions options = {});
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// The scene walk: what the main camera sees, its lights, sprites and particles.
  void collect(const Fx& fx, glm::ivec2 viewport);
  /// Draw submission of the lists collect() made, into the bound framebuffer.
  void submit(const Fx& fx);

  /// A picture of the world to show while it stands still (under a dialog's dim): keep_still()
  /// copies what the bound framebuffer holds now (the world just drawn, before the UI),
  /// draw_still() puts it back, has_still() says whether one of this size is kept, and
  /// drop_still() frees it.
  bool keep_still(glm::ivec2 size);
  bool has_still(glm::ivec2 size) const { return still_fbo_ && still_size_ == size; }
  void draw_still();
  void drop_still();

  /// Frees what was not drawn since the last mark (a trim marks too): shader variants, with
  /// all the driver compiled for them, and GL copies of meshes and pictures. What comes back
  /// is made again.
  void trim();
  void mark();

  const RenderStats& stats() const { return stats_; }
  gl::GpuCache& cache() { return cache_; }
  SceneRenderOptions& options() { return options_; }

 private:
  struct LocalLight {
    glm::vec4 position_range;
    glm::vec4 direction_cone;
    glm::vec3 color;
    bool still;
  };
  struct Item {
    const gl::MeshBuffers* mesh = nullptr;  // a single mesh, or
    const gl::StaticBatches::Cell* cell = nullptr;  // a cell of merged ones
    int caster = -1;  // in the shadow pass, the cell's caster range drawn
    const Material* material = nullptr;
    glm::vec4 color{1.0f};
    glm::mat4 model{1.0f};
    glm::mat3 normal_matrix{1.0f};
    glm::vec3 lo{0.0f}, hi{0.0f};
    bool mirrored = false;
    bool casts = false;
    bool receives = false;
    float distance = 0.0f;  // from the camera to the bounds' centre
    int vertex_lights = 0;
    int pixel_lights = 0;
    std::array<std::uint8_t, shaders::kMaxVertexLights> vlights{};
    std::array<std::uint8_t, shaders::kMaxPixelLights> plights{};
    unsigned variant = 0;
  };
  // A part of the screen where shadows fall on cells. The cells are drawn without the shadow
  // tap first (most of what they cover is in no shadow), then again with it inside the
  // patch's scissor only: the tap is most of what a pixel of the shadow variant costs.
  struct ShadowPatch {
    glm::ivec4 rect{0};  // x0, y0, x1, y1 in the framebuffer
    std::vector<std::pair<glm::vec3, glm::vec3>> shade;  // the casters' shade boxes it holds
    std::vector<Item> items;
  };
  struct SpriteItem {
    glm::mat4 model;
    glm::vec4 color;
    const std::string* texture;
    int order;
    float distance;
  };
  struct ParticleBatch {
    const std::string* texture;
    int first;
    int count;
  };
  struct MeshProgram {
    gl::Program program;
    std::uint64_t used = 0;  // the mark it was last drawn after
    GLint model, normal_matrix, view_proj, shadow_matrix, shadow_offset, uv_transform, color, ambient, camera, camera_forward,
        sun_count, sun_dir, sun_color, vlight_count, vlight_pos, vlight_dir, vlight_color, plight_pos, plight_dir,
        plight_color, fog, fog_color, texture, shadow_map;
  };
  struct TrackedLight {
    glm::vec4 position_range{0.0f};
    glm::vec4 direction_cone{0.0f};
    glm::vec3 color{0.0f};
    int still = 0;
    std::uint64_t seen = 0;
  };

  MeshProgram& mesh_program(unsigned variant);
  void choose_lights(Item& item) const;
  void fit_shadows(const std::vector<Item>& drawn, const std::vector<Item>& candidates);
  void make_patches(const std::vector<std::pair<glm::vec3, glm::vec3>>& shade);
  void ensure_shadow_map(glm::ivec2 size);
  void draw_shadow_map();
  void draw_items(const std::vector<Item>& items, const Fx& fx);
  void draw_sky(const Fx& fx);
  void draw_sprites(const Fx& fx);
  void draw_particles(const Fx& fx);
  void ensure_target(glm::ivec2 size);

  SceneRenderOptions options_;
  gl::GpuCache cache_;
  gl::StaticBatches batches_;
  std::map<unsigned, std::unique_ptr<MeshProgram>> mesh_programs_;
  // Made when first drawn with, freed by a trim when not drawn with since the mark before.
  struct LazyProgram {
    const char* name;
    const char* vertex;
    const char* fragment;
    std::unique_ptr<gl::Program> program;
    std::uint64_t used = 0;
  };
  gl::Program& use(LazyProgram& p);
  LazyProgram shadow_program_;
  LazyProgram sky_program_;
  struct ParticleProgram {
    gl::Program program;
    std::uint64_t used = 0;
  };
  std::map<unsigned, std::unique_ptr<ParticleProgram>> particle_programs_;
  std::uint64_t epoch_ = 1;  // counts the marks
  gl::Program& particle_program(bool streak, unsigned fog);
  LazyProgram sprite_program_;
  GLuint quad_vao_ = 0;
  GLuint quad_vbo_ = 0;
  GLuint particle_vao_ = 0;
  GLuint particle_vbo_ = 0;
  GLuint particle_ibo_ = 0;
  int particle_quads_ = 0;  // quads the index buffer has room for
  GLuint sky_vao_ = 0;
  GLuint sky_buffers_[2] = {0, 0};
  GLsizei sky_index_count_ = 0;
  GLuint shadow_fbo_ = 0;
  GLuint shadow_texture_ = 0;
  glm::ivec2 shadow_size_{0, 0};  // the map's size now, texels
  // The map is clear (far, so lit) but where casters were drawn: only the texels under each
  // caster (its rect, x0 y0 x1 y1) are cleared before it is drawn, and those of the last
  // drawing. The outermost texels stay clear, so lookups beyond the map read it lit.
  std::vector<glm::ivec4> shadow_rects_;
  std::vector<glm::ivec4> written_rects_;
  std::vector<float> clear_quads_;
  GLuint clear_vao_ = 0;
  GLuint clear_vbo_ = 0;
  LazyProgram clear_program_;
  float shadow_texel_ = 0.0f;
  // What the map was last drawn from (light, region, casters and their poses): the same again
  // is the same map, and it is not drawn again.
  std::uint64_t shadow_key_ = 0;
  std::uint64_t drawn_shadow_key_ = 0;
  GLuint shadow_sampler_ = 0;
  GLuint sky_sampler_ = 0;
  // The multisampled target (colour and depth) and its size; 0 when drawing straight.
  GLuint target_fbo_ = 0;
  GLuint target_rb_[2] = {0, 0};
  glm::ivec2 target_size_{0, 0};
  int target_samples_ = 0;

  // The world's picture while it stands still.
  GLuint still_fbo_ = 0;
  GLuint still_texture_ = 0;
  glm::ivec2 still_size_{0, 0};
  GLenum still_format_ = GL_RGB565;

  // What collect() found.
  bool has_camera_ = false;
  glm::ivec2 viewport_{1, 1};
  glm::mat4 view_{1.0f};
  glm::mat4 proj_{1.0f};
  glm::mat4 view_proj_{1.0f};
  glm::vec3 camera_position_{0.0f};
  glm::vec3 camera_forward_{0.0f, 0.0f, 1.0f};
  float far_clip_ = 1000.0f;
  glm::vec4 clear_color_{0.0f};
  bool sky_pass_ = false;
  int sun_count_ = 0;
  std::array<glm::vec3, shaders::kMaxSuns> sun_dir_{};
  std::array<glm::vec3, shaders::kMaxSuns> sun_color_{};
  glm::vec3 ambient_{0.0f};
  bool shadow_pass_ = false;
  glm::mat4 light_view_proj_{1.0f};
  glm::mat4 shadow_matrix_{1.0f};
  std::vector<LocalLight> local_lights_;
  std::unordered_map<const Light*, TrackedLight> tracked_lights_;
  std::uint64_t frame_ = 0;
  std::vector<Item> opaque_;
  std::vector<Item> transparent_;
  std::vector<Item> casters_;
  std::vector<ShadowPatch> patches_;
  std::vector<SpriteItem> sprites_;
  std::vector<float> particle_data_;  // four corners a particle
  std::vector<ParticleBatch> particle_batches_;
  RenderStats stats_;
};

}  // namespace axle

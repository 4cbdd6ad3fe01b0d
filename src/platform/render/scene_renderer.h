// Draws what an Fx system holds, as seen by its main camera: the sun's shadow map, lit meshes
// (opaque, then see-through ones back to front), the sky, sprites and particles. It only reads
// the scene. A frame is two steps so their costs can be told apart: collect() walks the scene
// into draw lists, submit() hands those lists to GL.
#pragma once

#include "platform/render/gl_program.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/shaders.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <array>
#include <vector>

namespace axle {

class Fx;
struct Material;

struct RenderStats {
  int meshes_drawn = 0;
  int meshes_culled = 0;
  int shadow_casters = 0;
  int local_lights = 0;
  int sprites = 0;
  int particles = 0;
  int draw_calls = 0;
};

struct SceneRenderOptions {
  /// The first directional light casts shadows when its cast_shadows flag is set.
  bool shadows = true;
  int shadow_map_size = 2048;
  /// Half the side of the square around the camera that the shadow map covers, scene units.
  float shadow_radius = 40.0f;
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

  const RenderStats& stats() const { return stats_; }
  gl::GpuCache& cache() { return cache_; }
  SceneRenderOptions& options() { return options_; }

 private:
  struct LocalLight {
    glm::vec4 position_range;
    glm::vec4 direction_cone;
    glm::vec3 color;
  };
  struct Item {
    const gl::MeshBuffers* mesh;
    const Material* material;
    glm::vec4 color;
    glm::mat4 model;
    glm::mat3 normal_matrix;
    bool mirrored;
    bool casts;
    float distance;  // from the camera to the bounds' centre
    int light_count;
    std::array<std::uint8_t, shaders::kMaxLocalLights> lights;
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

  void draw_shadow_map();
  void draw_items(const std::vector<Item>& items, const Fx& fx);
  void draw_sky(const Fx& fx);
  void draw_sprites(const Fx& fx);
  void draw_particles(const Fx& fx);

  SceneRenderOptions options_;
  gl::GpuCache cache_;
  gl::Program mesh_program_;
  gl::Program shadow_program_;
  gl::Program sky_program_;
  gl::Program particle_program_;
  gl::Program sprite_program_;
  struct MeshUniforms {
    GLint model, normal_matrix, view_proj, shadow_matrix, uv_transform, color, emission, unlit, ambient,
        camera, sun_count, sun_dir, sun_color, light_count, light_pos, light_dir, light_color, fog, fog_color,
        shadows, texture, shadow_map;
  } mu_{};
  GLuint quad_vao_ = 0;
  GLuint quad_vbo_ = 0;
  GLuint particle_vbo_ = 0;
  GLuint empty_vao_ = 0;
  GLuint shadow_fbo_ = 0;
  GLuint shadow_texture_ = 0;
  GLuint shadow_sampler_ = 0;
  GLuint sky_sampler_ = 0;

  // What collect() found.
  bool has_camera_ = false;
  glm::ivec2 viewport_{1, 1};
  glm::mat4 view_{1.0f};
  glm::mat4 proj_{1.0f};
  glm::mat4 view_proj_{1.0f};
  glm::vec3 camera_position_{0.0f};
  glm::vec4 clear_color_{0.0f};
  bool sky_pass_ = false;
  int sun_count_ = 0;
  std::array<glm::vec3, shaders::kMaxSuns> sun_dir_{};
  std::array<glm::vec3, shaders::kMaxSuns> sun_color_{};
  bool shadow_pass_ = false;
  glm::mat4 light_view_proj_{1.0f};
  glm::mat4 shadow_matrix_{1.0f};
  std::vector<LocalLight> local_lights_;
  std::vector<Item> opaque_;
  std::vector<Item> transparent_;
  std::vector<Item> casters_;
  std::vector<SpriteItem> sprites_;
  std::vector<float> particle_data_;  // per particle: centre xyz, size, rgba
  std::vector<ParticleBatch> particle_batches_;
  RenderStats stats_;
};

}  // namespace axle

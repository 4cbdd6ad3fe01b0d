#include "platform/render/scene_renderer.h"

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/fx/camera.h"
#include "platform/fx/fx.h"
#include "platform/fx/light.h"
#include "platform/fx/particle_effect.h"
#include "platform/fx/renderers.h"
#include "platform/render/builtin_textures.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace axle {
namespace {

// A particle's corner: the corner (2), its centre and size (4), its colour (4).
constexpr int kParticleVertexFloats = 10;

using Planes = std::array<glm::vec4, 6>;

// Light is measured against the standard day (docs/look.md): the sun #FFF3DC at intensity 1,
// about 37 degrees from overhead, and ambient #8A9AB0. Each is divided by its own standard
// colour and weighted so that their sum on a surface facing up is exactly 1: grass facing up
// on a sunny day is the palette's grass, a side in the shade is a darker shade of its own
// colour (the sky's blue does not turn amber olive), and night, with much less and bluer
// light than the standard, stays dark and blue. Lamps count like the sun.
const glm::vec3 kStandardAmbient = glm::vec3(0x8A, 0x9A, 0xB0) / 255.0f;
const glm::vec3 kStandardSun = glm::vec3(0xFF, 0xF3, 0xDC) / 255.0f;
constexpr float kAmbientShare = 0.5f;
constexpr float kSunShare = (1.0f - kAmbientShare) / 0.8f;

// Variant bits of the mesh shader.
constexpr unsigned kShadows = 1u;
constexpr unsigned kTextured = 2u;
constexpr unsigned kPixelLightShift = 2u;  // two bits: 0..2 moving lights per pixel
constexpr unsigned kFogShift = 4u;         // two bits: none, linear, exp, exp2

// The six planes of a view-projection's frustum, pointing inwards (GL clip space, z -w..w).
Planes frustum_planes(const glm::mat4& m) {
  const glm::mat4 t = glm::transpose(m);
  Planes p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (auto& plane : p) plane /= glm::length(glm::vec3(plane));
  return p;
}

bool box_outside(const Planes& planes, const glm::vec3& lo, const glm::vec3& hi) {
  for (const auto& p : planes) {
    const glm::vec3 far_corner(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
    if (glm::dot(glm::vec3(p), far_corner) + p.w < 0.0f) return true;
  }
  return false;
}

bool boxes_meet(const glm::vec3& alo, const glm::vec3& ahi, const glm::vec3& blo, const glm::vec3& bhi) {
  return glm::all(glm::lessThanEqual(alo, bhi)) && glm::all(glm::lessThanEqual(blo, ahi));
}

void world_box(const Bounds& b, const glm::mat4& m, glm::vec3& lo, glm::vec3& hi) {
  const glm::vec3 c(m * glm::vec4(b.center(), 1.0f));
  const glm::vec3 e = b.size() * 0.5f;
  // The extent of a transformed box along each axis: |M| times the half sizes.
  const glm::vec3 r(std::abs(m[0][0]) * e.x + std::abs(m[1][0]) * e.y + std::abs(m[2][0]) * e.z,
                    std::abs(m[0][1]) * e.x + std::abs(m[1][1]) * e.y + std::abs(m[2][1]) * e.z,
                    std::abs(m[0][2]) * e.x + std::abs(m[1][2]) * e.y + std::abs(m[2][2]) * e.z);
  lo = c - r;
  hi = c + r;
}

float luminance(const glm::vec3& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// The corners of the view out to reach along the camera's forward axis: the near four, then
// the far four, each far corner pulled in along its edge.
std::array<glm::vec3, 8> view_corners(const glm::mat4& view_proj, const glm::vec3& eye, const glm::vec3& forward,
                                      float reach) {
  const glm::mat4 inverse = glm::inverse(view_proj);
  std::array<glm::vec3, 8> c;
  std::size_t k = 0;
  for (const float z : {-1.0f, 1.0f})
    for (const float y : {-1.0f, 1.0f})
      for (const float x : {-1.0f, 1.0f}) {
        const glm::vec4 p = inverse * glm::vec4(x, y, z, 1.0f);
        c[k++] = glm::vec3(p) / p.w;
      }
  for (std::size_t i = 0; i < 4; ++i) {
    const float near = glm::dot(c[i] - eye, forward);
    const float far = glm::dot(c[i + 4] - eye, forward);
    if (far > reach && far > near) c[i + 4] = c[i] + (c[i + 4] - c[i]) * (std::max(reach - near, 0.0f) / (far - near));
  }
  return c;
}

// Adds the ends of segment a-b within the heights lo..hi, if any of it is.
void clip_to_heights(glm::vec3 a, glm::vec3 b, float lo, float hi, std::vector<glm::vec3>& out) {
  float t0 = 0.0f, t1 = 1.0f;
  const float dy = b.y - a.y;
  for (const auto& [bound, is_floor] : {std::pair{lo, true}, std::pair{hi, false}}) {
    if (std::abs(dy) < 1e-6f) {
      if (is_floor ? a.y < bound : a.y > bound) return;
      continue;
    }
    const float t = (bound - a.y) / dy;
    if ((dy > 0.0f) == is_floor) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  if (t0 > t1) return;
  out.push_back(a + (b - a) * t0);
  out.push_back(a + (b - a) * t1);
}

// A box's extent in the sun's view: x and y across its light, z toward it.
void light_box(const glm::mat4& light_view, const glm::vec3& lo, const glm::vec3& hi, glm::vec3& out_lo,
               glm::vec3& out_hi) {
  out_lo = glm::vec3(1e30f);
  out_hi = glm::vec3(-1e30f);
  for (int k = 0; k < 8; ++k) {
    const glm::vec3 corner(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z);
    const glm::vec3 p(light_view * glm::vec4(corner, 1.0f));
    out_lo = glm::min(out_lo, p);
    out_hi = glm::max(out_hi, p);
  }
}

// FNV-1a over the bytes of a value.
template <class T>
void mix_key(std::uint64_t& key, const T& value) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
  for (std::size_t i = 0; i < sizeof(T); ++i) key = (key ^ bytes[i]) * 1099511628211ull;
}

// Linear fog as start, end and 1 / (end - start); a start at or past the end is a wall.
glm::vec4 fog_uniform(const Fog& fog) {
  if (!fog.enabled) return {0, 0, 0, 0};
  const float span = fog.end - fog.start;
  return {fog.start, fog.end, span > 1e-4f ? 1.0f / span : 1e6f, fog.density};
}

unsigned fog_bits(const Fog& fog) {
  if (!fog.enabled) return 0u;
  const unsigned mode = fog.mode == FogMode::Linear ? 1u : fog.mode == FogMode::Exponential ? 2u : 3u;
  return mode << kFogShift;
}

std::string defines_of(unsigned variant) {
  return "#define SHADOWS " + std::to_string(variant & kShadows ? 1 : 0) + "\n#define TEXTURED " +
         std::to_string(variant & kTextured ? 1 : 0) + "\n#define PIXEL_LIGHTS " +
         std::to_string((variant >> kPixelLightShift) & 3u) + "\n#define FOG " + std::to_string((variant >> kFogShift) & 3u) +
         "\n";
}

// Directions round the camera from the zenith to 30 degrees below the horizon, with the sky
// picture's uvs: longitude across (a seam column twice, at u = 0 and 1), zenith at v = 0.
void build_sky_dome(GLuint vao, const GLuint buffers[2], GLsizei& index_count) {
  constexpr int kSegments = 32;
  constexpr int kRings = 16;
  std::vector<float> v;
  std::vector<std::uint32_t> idx;
  const float pi = std::numbers::pi_v<float>;
  for (int r = 0; r <= kRings; ++r) {
    const float lat = pi * 0.5f - (pi * (120.0f / 180.0f)) * static_cast<float>(r) / kRings;
    for (int s = 0; s <= kSegments; ++s) {
      const float u = static_cast<float>(s) / kSegments;
      const float lon = (u - 0.5f) * 2.0f * pi;
      v.insert(v.end(), {std::sin(lon) * std::cos(lat), std::sin(lat), std::cos(lon) * std::cos(lat), u,
                         0.5f - lat / pi});
    }
  }
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      const auto a = static_cast<std::uint32_t>(r * (kSegments + 1) + s);
      const auto b = a + kSegments + 1;
      idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(5 * sizeof(float));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  index_count = static_cast<GLsizei>(idx.size());
}

}  // namespace

SceneRenderer::SceneRenderer(SceneRenderOptions options)
    : options_(options),
      shadow_program_{"shadow", shaders::kShadowVertex, shaders::kShadowFragment},
      sky_program_{"sky", shaders::kSkyVertex, shaders::kSkyFragment},
      sprite_program_{"sprite", shaders::kSpriteVertex, shaders::kSpriteFragment},
      clear_program_{"shadow clear", shaders::kFarQuadVertex, shaders::kShadowFragment} {
  // A unit quad centred on the origin, as a strip (sprites).
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  glGenVertexArrays(1, &quad_vao_);
  glBindVertexArray(quad_vao_);
  glGenBuffers(1, &quad_vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  // Particles: four corners each, written every frame. Not instanced: Mesa's software
  // pipeline pays for every instance as for a draw of its own.
  glGenVertexArrays(1, &particle_vao_);
  glBindVertexArray(particle_vao_);
  glGenBuffers(1, &particle_vbo_);
  glGenBuffers(1, &particle_ibo_);
  glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particle_ibo_);
  const auto stride = static_cast<GLsizei>(kParticleVertexFloats * sizeof(float));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glBindVertexArray(0);

  glGenVertexArrays(1, &sky_vao_);
  glGenBuffers(2, sky_buffers_);
  build_sky_dome(sky_vao_, sky_buffers_, sky_index_count_);
  // The sky is seen magnified: one bilinear tap, no mipmaps to blend (a third of the cost).
  glGenSamplers(1, &sky_sampler_);
  glSamplerParameteri(sky_sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(sky_sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(sky_sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(sky_sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  // The shadow map: depth only, compared in the shader's sampler with a 2 x 2 filter. Its
  // texture is made at the size the first shadows need, and grows when more is needed.
  glGenSamplers(1, &shadow_sampler_);
  glSamplerParameteri(shadow_sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(shadow_sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(shadow_sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(shadow_sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(shadow_sampler_, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glSamplerParameteri(shadow_sampler_, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadow_fbo_);
  glGenVertexArrays(1, &clear_vao_);
  glBindVertexArray(clear_vao_);
  glGenBuffers(1, &clear_vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, clear_vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindVertexArray(0);
  // The plain variant now, so a first frame does not wait for it.
  mesh_program(0);
  gl::check("setting up the scene renderer");
}

SceneRenderer::~SceneRenderer() {
  glDeleteVertexArrays(1, &quad_vao_);
  glDeleteVertexArrays(1, &particle_vao_);
  glDeleteVertexArrays(1, &sky_vao_);
  glDeleteBuffers(1, &quad_vbo_);
  glDeleteBuffers(1, &particle_vbo_);
  glDeleteBuffers(1, &particle_ibo_);
  glDeleteBuffers(2, sky_buffers_);
  glDeleteFramebuffers(1, &shadow_fbo_);
  glDeleteVertexArrays(1, &clear_vao_);
  glDeleteBuffers(1, &clear_vbo_);
  if (shadow_texture_) glDeleteTextures(1, &shadow_texture_);
  glDeleteSamplers(1, &shadow_sampler_);
  glDeleteSamplers(1, &sky_sampler_);
  if (target_fbo_) glDeleteFramebuffers(1, &target_fbo_);
  if (target_rb_[0]) glDeleteRenderbuffers(2, target_rb_);
  drop_still();
}

bool SceneRenderer::keep_still(glm::ivec2 size) {
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  if (!has_still(size)) {
    drop_still();
    glGenTextures(1, &still_texture_);
    glBindTexture(GL_TEXTURE_2D, still_texture_);
    // 16 bits a pixel where the driver copies into that (it is seen only through a dim).
    glTexStorage2D(GL_TEXTURE_2D, 1, still_format_, size.x, size.y);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &still_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, still_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, still_texture_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    if (!complete) {
      drop_still();
      return false;
    }
    still_size_ = size;
  }
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(bound));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, still_fbo_);
  glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  if (glGetError() == GL_NO_ERROR) return true;
  // A browser's multisampled canvas copies only into its own format: the world is drawn
  // every frame this time, into a picture of that format the next.
  drop_still();
  still_format_ = GL_RGBA8;
  return false;
}

void SceneRenderer::draw_still() {
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, still_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(bound));
  glViewport(0, 0, still_size_.x, still_size_.y);
  glBlitFramebuffer(0, 0, still_size_.x, still_size_.y, 0, 0, still_size_.x, still_size_.y, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

void SceneRenderer::drop_still() {
  if (still_fbo_) glDeleteFramebuffers(1, &still_fbo_);
  if (still_texture_) glDeleteTextures(1, &still_texture_);
  still_fbo_ = still_texture_ = 0;
  still_size_ = glm::ivec2(0);
}

gl::Program& SceneRenderer::particle_program(bool streak, unsigned fog) {
  auto& slot = particle_programs_[fog | (streak ? 1u : 0u)];
  if (!slot)
    slot = std::make_unique<ParticleProgram>(ParticleProgram{
        gl::Program("particle", shaders::kParticleVertex, shaders::kParticleFragment,
                    "#define STREAK " + std::to_string(streak ? 1 : 0) + "\n#define FOG " +
                        std::to_string(fog >> kFogShift) + "\n"),
        0});
  slot->used = epoch_;
  return slot->program;
}

gl::Program& SceneRenderer::use(LazyProgram& p) {
  if (!p.program) p.program = std::make_unique<gl::Program>(p.name, p.vertex, p.fragment);
  p.used = epoch_;
  p.program->use();
  return *p.program;
}

void SceneRenderer::trim() {
  // The plain variant stays: the first frame of any scene wants it.
  std::erase_if(mesh_programs_, [&](const auto& p) { return p.first != 0 && p.second->used != epoch_; });
  std::erase_if(particle_programs_, [&](const auto& p) { return p.second->used != epoch_; });
  for (LazyProgram* p : {&shadow_program_, &sky_program_, &sprite_program_, &clear_program_})
    if (p->used != epoch_) p->program.reset();
  ++epoch_;
  cache_.trim();
}

void SceneRenderer::mark() {
  ++epoch_;
  cache_.mark();
}

SceneRenderer::MeshProgram& SceneRenderer::mesh_program(unsigned variant) {
  auto& slot = mesh_programs_[variant];
  if (slot) return *slot;
  slot = std::make_unique<MeshProgram>();
  MeshProgram& m = *slot;
  m.program = gl::Program("mesh", shaders::kMeshVertex, shaders::kMeshFragment, defines_of(variant));
  gl::Program& p = m.program;
  m.model = p.uniform("u_model");
  m.normal_matrix = p.uniform("u_normal_matrix");
  m.view_proj = p.uniform("u_view_proj");
  m.shadow_matrix = p.uniform("u_shadow_matrix");
  m.shadow_offset = p.uniform("u_shadow_offset");
  m.uv_transform = p.uniform("u_uv_transform");
  m.color = p.uniform("u_color");
  m.ambient = p.uniform("u_ambient");
  m.camera = p.uniform("u_camera");
  m.camera_forward = p.uniform("u_camera_forward");
  m.sun_count = p.uniform("u_sun_count");
  m.sun_dir = p.uniform("u_sun_dir");
  m.sun_color = p.uniform("u_sun_color");
  m.vlight_count = p.uniform("u_vlight_count");
  m.vlight_pos = p.uniform("u_vlight_pos");
  m.vlight_dir = p.uniform("u_vlight_dir");
  m.vlight_color = p.uniform("u_vlight_color");
  m.plight_pos = p.uniform("u_plight_pos");
  m.plight_dir = p.uniform("u_plight_dir");
  m.plight_color = p.uniform("u_plight_color");
  m.fog = p.uniform("u_fog");
  m.fog_color = p.uniform("u_fog_color");
  m.texture = p.uniform("u_texture");
  m.shadow_map = p.uniform("u_shadow_map");
  return m;
}

// --- The scene walk ----------------------------------------------------------------------

void SceneRenderer::collect(const Fx& fx, glm::ivec2 viewport) {
  stats_ = {};
  ++frame_;
  viewport_ = glm::max(viewport, glm::ivec2(1));
  opaque_.clear();
  transparent_.clear();
  casters_.clear();
  sprites_.clear();
  particle_data_.clear();
  particle_batches_.clear();
  local_lights_.clear();
  sun_count_ = 0;
  shadow_pass_ = false;

  const RenderSettings& settings = fx.render_settings();
  const Camera* camera = fx.main_camera();
  has_camera_ = camera != nullptr;
  const Material& sky = *settings.sky;
  if (!camera) {
    // Nothing to see the world through: the sky's colour behind whatever UI there is.
    clear_color_ = sky.color;
    sky_pass_ = false;
    return;
  }
  clear_color_ = camera->clear_to_sky ? sky.color : camera->background;
  sky_pass_ = camera->clear_to_sky && !sky.main_texture.empty() && fx.textures().contains(sky.main_texture);

  view_ = camera->view_matrix();
  proj_ = camera->projection_matrix(Vec2(viewport_));
  view_proj_ = proj_ * view_;
  camera_position_ = camera->transform().position();
  camera_forward_ = camera->transform().forward();
  far_clip_ = camera->far_clip;
  const Planes planes = frustum_planes(view_proj_);
  ambient_ = glm::vec3(settings.ambient) * settings.ambient_intensity / kStandardAmbient * kAmbientShare;

  // Lights: the first suns, and every point and spot light that reaches anything. A local
  // light that has held still for two frames is a lamp: batches cut their faces for it.
  const Light* shadow_sun = nullptr;
  std::vector<gl::StillLight> still_lights;
  for (const Light* light : fx.lights()) {
    const glm::vec3 color = glm::vec3(light->color) * light->intensity / kStandardSun * kSunShare;
    if (luminance(color) <= 0.0f) continue;
    if (light->type == LightType::Directional) {
      if (sun_count_ >= shaders::kMaxSuns) continue;
      if (sun_count_ == 0 && light->cast_shadows) shadow_sun = light;
      sun_dir_[static_cast<std::size_t>(sun_count_)] = glm::normalize(light->direction());
      sun_color_[static_cast<std::size_t>(sun_count_)] = color;
      ++sun_count_;
    } else if (light->range > 0.0f) {
      const float cone = light->type == LightType::Spot
                             ? std::cos(glm::radians(std::clamp(light->spot_angle, 1.0f, 179.0f) * 0.5f))
                             : -2.0f;
      const glm::vec4 pos(light->position(), light->range);
      const glm::vec4 dir(glm::normalize(light->direction()), cone);
      TrackedLight& t = tracked_lights_[light];
      if (t.seen != 0 && t.position_range == pos && t.direction_cone == dir && t.color == color)
        ++t.still;
      else
        t = {pos, dir, color, 0, 0};
      t.seen = frame_;
      const bool still = t.still >= 2;
      local_lights_.push_back({pos, dir, color, still});
      if (still) still_lights.push_back({glm::vec3(pos), pos.w});
    }
  }
  for (auto it = tracked_lights_.begin(); it != tracked_lights_.end();)
    it = it->second.seen == frame_ ? std::next(it) : tracked_lights_.erase(it);
  // Only the first 256 local lights can be named by a draw; that is far beyond any level.
  if (local_lights_.size() > 256) local_lights_.resize(256);
  stats_.local_lights = static_cast<int>(local_lights_.size());

  // Every renderer, drawn on its own unless a cell of merged meshes draws it.
  batches_.begin_frame();
  std::vector<Item> singles;
  for (const MeshRenderer* renderer : fx.mesh_renderers()) {
    const MeshPtr& mesh = renderer->mesh();
    if (!mesh || mesh->indices.empty()) continue;
    const glm::mat4 model = renderer->transform().world_matrix();
    const Color color = renderer->final_color();
    if (batches_.observe(*renderer, model, color)) continue;
    Item item;
    world_box(mesh->bounds, model, item.lo, item.hi);
    item.mesh = &cache_.mesh(mesh);
    item.material = renderer->material().get();
    item.color = color;
    item.model = model;
    item.normal_matrix = glm::inverseTranspose(glm::mat3(model));
    item.mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    item.casts = renderer->cast_shadows && !item.material->unlit;
    singles.push_back(item);
  }
  batches_.end_frame(still_lights);
  stats_.batched = batches_.batched_renderers();

  // What the camera sees, and what might throw a shadow.
  std::vector<Item> drawn;
  std::vector<Item> candidates;
  for (Item& item : singles) {
    const bool visible = !box_outside(planes, item.lo, item.hi) && item.color.a > 0.0f;
    if (item.casts) candidates.push_back(item);
    if (visible) {
      drawn.push_back(item);
      ++stats_.meshes_drawn;
    } else {
      ++stats_.meshes_culled;
    }
  }
  // A renderer in several cells counts once: drawn if any of them is.
  int batched_drawn = 0;
  for (const gl::StaticBatches::Cell* cell : batches_.cells()) {
    Item item;
    item.cell = cell;
    item.lo = cell->lo;
    item.hi = cell->hi;
    for (std::size_t k = 0; k < cell->casters.size(); ++k) {
      Item caster = item;
      caster.caster = static_cast<int>(k);
      caster.lo = cell->casters[k].lo;
      caster.hi = cell->casters[k].hi;
      caster.casts = true;
      candidates.push_back(caster);
    }
    if (box_outside(planes, cell->lo, cell->hi)) continue;
    for (gl::StaticBatches::Track* t : cell->members) {
      if (t->counted != frame_) ++batched_drawn;
      t->counted = frame_;
    }
    drawn.push_back(item);
    ++stats_.cells_drawn;
  }
  stats_.meshes_drawn += batched_drawn;
  stats_.meshes_culled += batches_.batched_renderers() - batched_drawn;

  if (options_.shadows && shadow_sun) fit_shadows(drawn, candidates);
  stats_.shadow_casters = static_cast<int>(casters_.size());

  // A shadow can fall only where a caster's box, swept along the sun, reaches: everything
  // else keeps the variant without the shadow tap.
  std::vector<std::pair<glm::vec3, glm::vec3>> shade;
  if (shadow_pass_) {
    const glm::vec3 dir = sun_dir_[0];
    float ground = 1e30f;
    for (const Item& item : drawn) ground = std::min(ground, item.lo.y);
    for (const Item& c : casters_) {
      // Down to the lowest thing in view, as far as a low sun can throw it.
      const float fall = dir.y < -0.05f ? std::min((c.hi.y - ground + 0.5f) / -dir.y, 150.0f) : 150.0f;
      const glm::vec3 end = dir * fall;
      shade.emplace_back(glm::min(c.lo, c.lo + end), glm::max(c.hi, c.hi + end));
    }
  }
  make_patches(shade);
  const unsigned fog = fog_bits(settings.fog);
  for (Item& item : drawn) {
    const bool unlit = item.material && item.material->unlit;
    if (!unlit) {
      for (const auto& [lo, hi] : shade) {
        if (boxes_meet(item.lo, item.hi, lo, hi)) {
          item.receives = true;
          break;
        }
      }
      choose_lights(item);
    }
    const glm::vec3 center = (item.lo + item.hi) * 0.5f;
    item.distance = glm::length(center - camera_position_);
    const bool textured = item.material && !item.material->main_texture.empty();
    // One variant for one moving light or two (the second then dark): a variant fewer to
    // compile and keep, for a light's worth of work on a car's few pixels.
    item.variant = fog | (item.receives ? kShadows : 0u) | (textured ? kTextured : 0u) |
                   (item.pixel_lights > 0 ? static_cast<unsigned>(shaders::kMaxPixelLights) << kPixelLightShift : 0u);
    if (item.receives && item.cell && !patches_.empty()) {
      for (ShadowPatch& patch : patches_) {
        for (const auto& [lo, hi] : patch.shade) {
          if (boxes_meet(item.lo, item.hi, lo, hi)) {
            patch.items.push_back(item);
            break;
          }
        }
      }
      item.variant &= ~kShadows;
    }
    (item.color.a < 0.999f ? transparent_ : opaque_).push_back(item);
  }
  for (ShadowPatch& patch : patches_)
    std::sort(patch.items.begin(), patch.items.end(), [](const Item& a, const Item& b) {
      return a.variant != b.variant ? a.variant < b.variant : a.distance < b.distance;
    });
  // Opaque by shader, then near to far (less overdraw); see-through far to near (correct
  // blending).
  std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
    return a.variant != b.variant ? a.variant < b.variant : a.distance < b.distance;
  });
  std::sort(transparent_.begin(), transparent_.end(),
            [](const Item& a, const Item& b) { return a.distance > b.distance; });

  for (const SpriteRenderer* s : fx.sprite_renderers()) {
    if (s->color().a <= 0.0f) continue;
    const Transform& t = s->transform();
    SpriteItem item;
    item.model = t.world_matrix() * glm::scale(glm::mat4(1.0f), glm::vec3(s->size(), 1.0f));
    item.color = s->color();
    item.texture = &s->sprite();
    item.order = s->sorting_order;
    item.distance = glm::length(t.position() - camera_position_);
    sprites_.push_back(item);
  }
  std::stable_sort(sprites_.begin(), sprites_.end(), [](const SpriteItem& a, const SpriteItem& b) {
    return a.order != b.order ? a.order < b.order : a.distance > b.distance;
  });
  stats_.sprites = static_cast<int>(sprites_.size());

  for (const ParticleEffect* effect : fx.particle_effects()) {
    if (effect->particles().empty()) continue;
    ParticleBatch batch{&effect->settings().texture, static_cast<int>(particle_data_.size() / (4 * kParticleVertexFloats)), 0};
    for (const Particle& p : effect->particles()) {
      if (p.size <= 0.0f || p.color.a <= 0.0f) continue;
      const glm::vec3 w = effect->world_position(p);
      // A particle against the lens would fill the screen for a blur: left out.
      const glm::vec3 to = w - camera_position_;
      if (glm::dot(to, to) < p.size * p.size * 9.0f) continue;
      for (const auto& [cx, cy] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}})
        particle_data_.insert(particle_data_.end(),
                              {cx, cy, w.x, w.y, w.z, p.size, p.color.r, p.color.g, p.color.b, p.color.a});
      ++batch.count;
    }
    if (batch.count > 0) particle_batches_.push_back(batch);
  }
  stats_.particles = static_cast<int>(particle_data_.size() / (4 * kParticleVertexFloats));
}

// The shadow map covers only what can show a shadow: the part of the view (out to the shadow
// distance, between the lowest and highest things seen) that a caster's shadow falls on, as
// the sun sees it. A car on the road fills a few hundred texels a side; a sunny course's ground
// and road, which shade nothing, not one. Its texels keep their size while the cover fits the
// map, and are snapped to whole texels so that shadows do not crawl as the camera moves.
void SceneRenderer::fit_shadows(const std::vector<Item>& drawn, const std::vector<Item>& candidates) {
  const glm::vec3 dir = sun_dir_[0];
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 light_view = glm::lookAtRH(glm::vec3(0.0f), dir, up);

  // What the camera sees that could take a shadow, as the sun sees it.
  float low = 1e30f, high = -1e30f;
  for (const Item& item : drawn) {
    if (item.material && item.material->unlit) continue;
    low = std::min(low, item.lo.y);
    high = std::max(high, item.hi.y);
  }
  if (low > high) return;
  const auto c = view_corners(view_proj_, camera_position_, camera_forward_, options_.shadow_distance);
  static constexpr std::array<std::array<int, 2>, 12> kEdges = {
      {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7}, {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}};
  std::vector<glm::vec3> seen;
  for (const auto& [a, b] : kEdges)
    clip_to_heights(c[static_cast<std::size_t>(a)], c[static_cast<std::size_t>(b)], low, high, seen);
  if (seen.empty()) return;
  glm::vec3 view_lo(1e30f), view_hi(-1e30f);
  for (const glm::vec3& p : seen) {
    const glm::vec3 q(light_view * glm::vec4(p, 1.0f));
    view_lo = glm::min(view_lo, q);
    view_hi = glm::max(view_hi, q);
  }

  // The casters whose shadow can land there, and the part of it they cover.
  glm::vec2 cover_lo(1e30f), cover_hi(-1e30f);
  float nearest = -1e30f, farthest = view_lo.z;
  std::vector<std::pair<glm::vec2, glm::vec2>> footprints;
  for (const Item& item : candidates) {
    glm::vec3 lo, hi;
    light_box(light_view, item.lo, item.hi, lo, hi);
    // Beside the view, or wholly beyond everything seen (the sun looks down -z).
    if (lo.x > view_hi.x || hi.x < view_lo.x || lo.y > view_hi.y || hi.y < view_lo.y || hi.z < view_lo.z) continue;
    casters_.push_back(item);
    footprints.emplace_back(glm::max(glm::vec2(lo), glm::vec2(view_lo)), glm::min(glm::vec2(hi), glm::vec2(view_hi)));
    cover_lo = glm::min(cover_lo, footprints.back().first);
    cover_hi = glm::max(cover_hi, footprints.back().second);
    nearest = std::max(nearest, hi.z);
    farthest = std::min(farthest, lo.z);
  }
  if (casters_.empty()) return;

  // Whole texels, one more on each side for the 2 x 2 filter, within the largest map.
  const int most = std::max(options_.shadow_map_size, 64) - 2;
  float texel = std::max(options_.shadow_texel, 1e-4f);
  const glm::vec2 extent = cover_hi - cover_lo;
  while (std::max(extent.x, extent.y) / texel + 4.0f > static_cast<float>(most)) texel *= 2.0f;
  const glm::vec2 first = glm::floor(cover_lo / texel) - 1.0f;
  const glm::ivec2 region = glm::clamp(glm::ivec2(glm::ceil(cover_hi / texel) + 1.0f - first), glm::ivec2(1),
                                       glm::ivec2(most));
  glm::ivec2 size(256);
  while (size.x < region.x + 2) size.x *= 2;
  while (size.y < region.y + 2) size.y *= 2;
  ensure_shadow_map(size);
  if (!shadow_texture_) {
    casters_.clear();
    return;
  }

  // Texel (1, 1) of the map is the region's first.
  const glm::vec2 origin = (first - 1.0f) * texel;
  const glm::vec2 side = glm::vec2(shadow_size_) * texel;
  const glm::mat4 light_proj =
      glm::orthoRH_NO(origin.x, origin.x + side.x, origin.y, origin.y + side.y, -(nearest + 1.0f), -(farthest - 1.0f));
  light_view_proj_ = light_proj * light_view;
  const glm::mat4 to_texture = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
  shadow_matrix_ = to_texture * light_view_proj_;
  shadow_texel_ = texel;
  shadow_pass_ = true;
  // Each caster is drawn only over its part of the region (its scissor), one texel more for
  // the filter: that part is all it writes, and all there is to clear the next time.
  shadow_rects_.clear();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < casters_.size(); ++i) {
    const auto& [lo, hi] = footprints[i];
    const glm::ivec2 a = glm::max(glm::ivec2(glm::floor((lo - origin) / texel)) - 1, glm::ivec2(1));
    const glm::ivec2 b = glm::min(glm::ivec2(glm::ceil((hi - origin) / texel)) + 1, shadow_size_ - 1);
    if (a.x >= b.x || a.y >= b.y) continue;
    shadow_rects_.emplace_back(a, b);
    casters_[kept++] = casters_[i];
  }
  casters_.resize(kept);

  shadow_key_ = 1469598103934665603ull;
  mix_key(shadow_key_, light_view_proj_);
  for (const Item& item : casters_) {
    if (item.cell) {
      mix_key(shadow_key_, item.cell);
      mix_key(shadow_key_, item.cell->generation);
      mix_key(shadow_key_, item.caster);
    } else {
      mix_key(shadow_key_, item.mesh);
      mix_key(shadow_key_, item.model);
    }
  }
}

// The parts of the screen that shadows can fall on, one for each caster's shade box, those
// that touch merged, at most a few. When they cover much of the view, there are none, and every
// receiver takes the shadow tap in its one draw: a second draw would cost more than it saves.
void SceneRenderer::make_patches(const std::vector<std::pair<glm::vec3, glm::vec3>>& shade) {
  patches_.clear();
  if (shade.empty()) return;
  constexpr std::size_t kMostPatches = 6;
  constexpr float kMostShare = 0.5f;
  const glm::ivec4 whole(0, 0, viewport_.x, viewport_.y);
  const auto area = [](const glm::ivec4& r) {
    return static_cast<float>(std::max(0, r.z - r.x)) * static_cast<float>(std::max(0, r.w - r.y));
  };
  const auto join = [](const glm::ivec4& a, const glm::ivec4& b) {
    return glm::ivec4(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w));
  };
  for (const auto& box : shade) {
    ShadowPatch patch;
    patch.rect = whole;
    glm::vec2 lo(1e30f), hi(-1e30f);
    bool behind = false;
    for (int k = 0; k < 8 && !behind; ++k) {
      const glm::vec3 corner(k & 1 ? box.second.x : box.first.x, k & 2 ? box.second.y : box.first.y,
                             k & 4 ? box.second.z : box.first.z);
      const glm::vec4 p = view_proj_ * glm::vec4(corner, 1.0f);
      behind = p.w < 1e-3f;
      lo = glm::min(lo, glm::vec2(p) / p.w);
      hi = glm::max(hi, glm::vec2(p) / p.w);
    }
    if (!behind) {
      // Two pixels more on each side: the filter reaches a little beyond a shadow's edge.
      const glm::vec2 size(viewport_);
      patch.rect = glm::ivec4(glm::floor((lo * 0.5f + 0.5f) * size) - 2.0f, glm::ceil((hi * 0.5f + 0.5f) * size) + 2.0f);
      patch.rect = glm::clamp(patch.rect, glm::ivec4(0), glm::ivec4(viewport_, viewport_));
    }
    if (area(patch.rect) <= 0.0f) continue;
    patch.shade.push_back(box);
    patches_.push_back(std::move(patch));
  }
  // Two whose union covers less than both do (they overlap) become one; then the pair whose
  // union grows least, until few are left. (Patches that still overlap draw the same pixels
  // twice, alike.)
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < patches_.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < patches_.size() && !merged; ++j) {
        const glm::ivec4 u = join(patches_[i].rect, patches_[j].rect);
        if (area(u) >= area(patches_[i].rect) + area(patches_[j].rect)) continue;
        patches_[i].rect = u;
        patches_[i].shade.insert(patches_[i].shade.end(), patches_[j].shade.begin(), patches_[j].shade.end());
        patches_.erase(patches_.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
      }
    }
    if (!merged && patches_.size() > kMostPatches) {
      std::size_t best_i = 0, best_j = 1;
      float best = 1e30f;
      for (std::size_t i = 0; i < patches_.size(); ++i)
        for (std::size_t j = i + 1; j < patches_.size(); ++j) {
          const float growth =
              area(join(patches_[i].rect, patches_[j].rect)) - area(patches_[i].rect) - area(patches_[j].rect);
          if (growth < best) {
            best = growth;
            best_i = i;
            best_j = j;
          }
        }
      patches_[best_i].rect = join(patches_[best_i].rect, patches_[best_j].rect);
      patches_[best_i].shade.insert(patches_[best_i].shade.end(), patches_[best_j].shade.begin(),
                                    patches_[best_j].shade.end());
      patches_.erase(patches_.begin() + static_cast<std::ptrdiff_t>(best_j));
      merged = true;
    }
  }
  float covered = 0.0f;
  for (const ShadowPatch& p : patches_) covered += area(p.rect);
  if (covered > kMostShare * area(whole)) patches_.clear();
  stats_.shadow_patches = static_cast<int>(patches_.size());
}

void SceneRenderer::ensure_shadow_map(glm::ivec2 size) {
  size = glm::max(size, shadow_size_);
  if (size == shadow_size_) return;
  if (!shadow_texture_) glGenTextures(1, &shadow_texture_);
  glBindTexture(GL_TEXTURE_2D, shadow_texture_);
  // 16 bits: the depths span only the casters and what they shade, some tens of metres.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size.x, size.y, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_texture_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    // A new texture holds nothing yet: all of it is cleared once.
    glViewport(0, 0, size.x, size.y);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  written_rects_.clear();
  drawn_shadow_key_ = 0;
  if (!complete) {
    // No shadows on this driver, rather than shadows read from a map never drawn.
    glDeleteTextures(1, &shadow_texture_);
    shadow_texture_ = 0;
    shadow_size_ = glm::ivec2(0);
    options_.shadows = false;
    return;
  }
  shadow_size_ = size;
}

// The local lights that reach a draw, strongest first. On a single mesh (a car), lights that
// move with it take the per-pixel slots unless they are small beside it; everything else,
// and every light on a cell, is added per vertex: cells near lamps are cut small, and a
// headlight on the ground is a soft pool either way.
void SceneRenderer::choose_lights(Item& item) const {
  if (local_lights_.empty()) return;
  const glm::vec3 center = (item.lo + item.hi) * 0.5f;
  const float radius = glm::length(item.hi - item.lo) * 0.5f;
  std::array<std::pair<float, std::uint8_t>, 256> scored;
  int n = 0;
  for (std::size_t i = 0; i < local_lights_.size(); ++i) {
    const LocalLight& l = local_lights_[i];
    // Nearest point of the box to the light: in reach or not.
    const glm::vec3 p(l.position_range);
    const glm::vec3 nearest = glm::clamp(p, item.lo, item.hi);
    if (glm::length(nearest - p) > l.position_range.w) continue;
    const glm::vec3 to = center - p;
    const float dist = glm::length(to);
    if (l.direction_cone.w > -1.5f && dist > radius) {
      // Outside the cone by more than the box's own angular size: unlit by it.
      const float angle = std::acos(std::clamp(glm::dot(to / dist, glm::vec3(l.direction_cone)), -1.0f, 1.0f));
      if (angle - std::asin(std::min(1.0f, radius / dist)) > std::acos(l.direction_cone.w)) continue;
    }
    const float gap = std::max(0.0f, dist - radius);
    scored[static_cast<std::size_t>(n++)] = {luminance(l.color) / (1.0f + gap * gap), static_cast<std::uint8_t>(i)};
  }
  std::sort(scored.begin(), scored.begin() + n, [](const auto& a, const auto& b) { return a.first > b.first; });
  for (int k = 0; k < n; ++k) {
    const std::uint8_t i = scored[static_cast<std::size_t>(k)].second;
    const LocalLight& l = local_lights_[i];
    if (!item.cell && !l.still && item.pixel_lights < shaders::kMaxPixelLights && l.position_range.w >= 0.15f * radius)
      item.plights[static_cast<std::size_t>(item.pixel_lights++)] = i;
    else if (item.vertex_lights < shaders::kMaxVertexLights)
      item.vlights[static_cast<std::size_t>(item.vertex_lights++)] = i;
  }
}

// --- Draw submission ---------------------------------------------------------------------

void SceneRenderer::ensure_target(glm::ivec2 size) {
  const int samples = size.x > 0 ? std::clamp(options_.samples, 1, 8) : 1;
  if (samples == target_samples_ && size == target_size_) return;
  const auto drop_target = [this] {
    if (!target_fbo_) return;
    glDeleteFramebuffers(1, &target_fbo_);
    glDeleteRenderbuffers(2, target_rb_);
    target_fbo_ = 0;
    target_rb_[0] = target_rb_[1] = 0;
  };
  drop_target();
  target_samples_ = samples;
  target_size_ = size;
  if (samples <= 1) return;
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  // The resolve copies into the framebuffer bound now (the window's), which wants the same
  // format: with or without alpha.
  GLint alpha_bits = 0;
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, bound ? GL_COLOR_ATTACHMENT0 : GL_BACK,
                                        GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha_bits);
  glGenFramebuffers(1, &target_fbo_);
  glGenRenderbuffers(2, target_rb_);
  glBindRenderbuffer(GL_RENDERBUFFER, target_rb_[0]);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, std::min(samples, max_samples), alpha_bits > 0 ? GL_RGBA8 : GL_RGB8,
                                   size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, target_rb_[1]);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, std::min(samples, max_samples), GL_DEPTH_COMPONENT24, size.x,
                                   size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, target_fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target_rb_[0]);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target_rb_[1]);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  if (!complete) {
    drop_target();
    options_.samples = 1;
  }
}

void SceneRenderer::submit(const Fx& fx) {
  cache_.sweep(fx.textures());
  GLint framebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  if (has_camera_ && shadow_pass_ && !casters_.empty()) draw_shadow_map();
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));

  const bool multisampled = has_camera_ && options_.samples > 1;
  // Back from multisampling, its target (tens of megabytes) goes too.
  if (multisampled || target_fbo_) ensure_target(multisampled ? viewport_ : glm::ivec2(0));
  const GLuint target = multisampled && target_fbo_ ? target_fbo_ : static_cast<GLuint>(framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, viewport_.x, viewport_.y);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(clear_color_.r, clear_color_.g, clear_color_.b, 1.0f);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!has_camera_) return;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  draw_items(opaque_, fx);
  if (!patches_.empty()) {
    // Drawn again where they were (the same depth), now with the shadow tap.
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    for (const ShadowPatch& patch : patches_) {
      glScissor(patch.rect.x, patch.rect.y, patch.rect.z - patch.rect.x, patch.rect.w - patch.rect.y);
      draw_items(patch.items, fx);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
  }
  if (sky_pass_) draw_sky(fx);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  draw_items(transparent_, fx);
  glDisable(GL_CULL_FACE);
  draw_sprites(fx);
  draw_particles(fx);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  if (target != static_cast<GLuint>(framebuffer)) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glBlitFramebuffer(0, 0, viewport_.x, viewport_.y, 0, 0, viewport_.x, viewport_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    ++stats_.draw_calls;
  }
}

void SceneRenderer::draw_shadow_map() {
  // The same light and the same casters where they were: the map is still right.
  if (shadow_key_ == drawn_shadow_key_) return;
  drawn_shadow_key_ = shadow_key_;
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glViewport(0, 0, shadow_size_.x, shadow_size_.y);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // Cleared, as far quads: the texels the last drawing wrote and those this one may write. A
  // whole clear would cost every texel of the map; these cost the casters' footprints.
  clear_quads_.clear();
  const glm::vec2 to_clip = 2.0f / glm::vec2(shadow_size_);
  for (const auto* rects : {&written_rects_, &shadow_rects_}) {
    for (const glm::ivec4& r : *rects) {
      const glm::vec2 a = glm::vec2(r.x, r.y) * to_clip - 1.0f;
      const glm::vec2 b = glm::vec2(r.z, r.w) * to_clip - 1.0f;
      clear_quads_.insert(clear_quads_.end(), {a.x, a.y, b.x, a.y, a.x, b.y, a.x, b.y, b.x, a.y, b.x, b.y});
    }
  }
  glDepthFunc(GL_ALWAYS);
  use(clear_program_);
  glBindVertexArray(clear_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, clear_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(clear_quads_.size() * sizeof(float)), clear_quads_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(clear_quads_.size() / 2));
  ++stats_.draw_calls;
  written_rects_ = shadow_rects_;
  for (const glm::ivec4& r : shadow_rects_) stats_.shadow_texels += (r.z - r.x) * (r.w - r.y);
  glEnable(GL_SCISSOR_TEST);
  glDepthFunc(GL_LESS);
  // Both faces: thin or one-sided pieces (a plane, a sign) still throw a shadow.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  const GLint at = use(shadow_program_).uniform("u_model_light");
  for (std::size_t i = 0; i < casters_.size(); ++i) {
    const Item& item = casters_[i];
    const glm::ivec4& r = shadow_rects_[i];
    glScissor(r.x, r.y, r.z - r.x, r.w - r.y);
    const glm::mat4 m = light_view_proj_ * item.model;
    glUniformMatrix4fv(at, 1, GL_FALSE, glm::value_ptr(m));
    GLsizei first = 0, count = item.mesh ? item.mesh->index_count : 0;
    if (item.cell) {
      const gl::StaticBatches::CasterRange& range = item.cell->casters[static_cast<std::size_t>(item.caster)];
      first = range.first;
      count = range.count;
    }
    glBindVertexArray(item.cell ? item.cell->vao : item.mesh->vao);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)));
    stats_.shadow_triangles += count / 3;
    ++stats_.draw_calls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::draw_items(const std::vector<Item>& items, const Fx& fx) {
  if (items.empty()) return;
  const RenderSettings& settings = fx.render_settings();
  const glm::vec4 fog = fog_uniform(settings.fog);
  const glm::vec3 fog_color(settings.fog.color);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow_texture_);
  glBindSampler(1, shadow_sampler_);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, 0);

  std::array<glm::vec4, shaders::kMaxVertexLights> pos{};
  std::array<glm::vec4, shaders::kMaxVertexLights> dir{};
  std::array<glm::vec3, shaders::kMaxVertexLights> col{};
  // The lights of a list, then dark ones up to slots (what the variant reads).
  const auto lights = [&](const auto& list, int count, int slots, GLint p, GLint d, GLint c) {
    for (int k = 0; k < slots; ++k) {
      const auto i = static_cast<std::size_t>(k);
      if (k < count) {
        const LocalLight& l = local_lights_[list[i]];
        pos[i] = l.position_range;
        dir[i] = l.direction_cone;
        col[i] = l.color;
      } else {
        pos[i] = glm::vec4(0.0f, -1e4f, 0.0f, 1.0f);
        dir[i] = glm::vec4(0.0f, -1.0f, 0.0f, -2.0f);
        col[i] = glm::vec3(0.0f);
      }
    }
    if (slots == 0) return;
    glUniform4fv(p, slots, glm::value_ptr(pos[0]));
    glUniform4fv(d, slots, glm::value_ptr(dir[0]));
    glUniform3fv(c, slots, glm::value_ptr(col[0]));
  };

  MeshProgram* m = nullptr;
  unsigned current = ~0u;
  const Material* last_material = nullptr;
  for (const Item& item : items) {
    if (item.variant != current) {
      current = item.variant;
      m = &mesh_program(item.variant);
      m->used = epoch_;
      m->program.use();
      glUniformMatrix4fv(m->view_proj, 1, GL_FALSE, glm::value_ptr(view_proj_));
      glUniformMatrix4fv(m->shadow_matrix, 1, GL_FALSE, glm::value_ptr(shadow_matrix_));
      glUniform1f(m->shadow_offset, shadow_texel_ * 1.5f);
      glUniform3fv(m->ambient, 1, glm::value_ptr(ambient_));
      glUniform3fv(m->camera, 1, glm::value_ptr(camera_position_));
      glUniform3fv(m->camera_forward, 1, glm::value_ptr(camera_forward_));
      glUniform1i(m->sun_count, sun_count_);
      glUniform3fv(m->sun_dir, shaders::kMaxSuns, glm::value_ptr(sun_dir_[0]));
      glUniform3fv(m->sun_color, shaders::kMaxSuns, glm::value_ptr(sun_color_[0]));
      glUniform4fv(m->fog, 1, glm::value_ptr(fog));
      glUniform3fv(m->fog_color, 1, glm::value_ptr(fog_color));
      glUniform1i(m->texture, 0);
      glUniform1i(m->shadow_map, 1);
      last_material = nullptr;
    }
    if (item.cell) {
      // Merged meshes: world space, colours and emission in their vertices.
      static const glm::mat4 identity(1.0f);
      static const glm::mat3 identity3(1.0f);
      glUniformMatrix4fv(m->model, 1, GL_FALSE, glm::value_ptr(identity));
      glUniformMatrix3fv(m->normal_matrix, 1, GL_FALSE, glm::value_ptr(identity3));
      glUniform4f(m->color, 1.0f, 1.0f, 1.0f, 1.0f);
      last_material = nullptr;
    } else {
      const Material& mat = *item.material;
      if (&mat != last_material) {
        last_material = &mat;
        if (item.variant & kTextured) {
          glBindTexture(GL_TEXTURE_2D, cache_.texture(fx.textures(), mat.main_texture, /*mipmapped=*/true));
          const glm::vec4 uv(mat.texture_scale, mat.texture_offset);
          glUniform4fv(m->uv_transform, 1, glm::value_ptr(uv));
        }
      }
      glVertexAttrib4f(4, mat.emission.r, mat.emission.g, mat.emission.b, mat.unlit ? 1.0f : 0.0f);
      glUniformMatrix4fv(m->model, 1, GL_FALSE, glm::value_ptr(item.model));
      glUniformMatrix3fv(m->normal_matrix, 1, GL_FALSE, glm::value_ptr(item.normal_matrix));
      glUniform4fv(m->color, 1, glm::value_ptr(item.color));
    }
    glUniform1i(m->vlight_count, item.vertex_lights);
    lights(item.vlights, item.vertex_lights, item.vertex_lights, m->vlight_pos, m->vlight_dir, m->vlight_color);
    lights(item.plights, item.pixel_lights, static_cast<int>((item.variant >> kPixelLightShift) & 3u), m->plight_pos,
           m->plight_dir, m->plight_color);
    // Our solids wind clockwise on screen; a mirroring transform turns them around.
    glFrontFace(item.mirrored ? GL_CCW : GL_CW);
    if (item.cell) {
      glBindVertexArray(item.cell->vao);
      glDrawElements(GL_TRIANGLES, item.cell->index_count, GL_UNSIGNED_INT, nullptr);
    } else {
      glBindVertexArray(item.mesh->vao);
      glDrawElements(GL_TRIANGLES, item.mesh->index_count, GL_UNSIGNED_INT, nullptr);
    }
    ++stats_.draw_calls;
  }
  glActiveTexture(GL_TEXTURE1);
  glBindSampler(1, 0);
  glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::draw_sky(const Fx& fx) {
  const RenderSettings& settings = fx.render_settings();
  const Material& sky = *settings.sky;
  gl::Program& sky_program = use(sky_program_);
  glUniformMatrix4fv(sky_program.uniform("u_view_proj"), 1, GL_FALSE, glm::value_ptr(view_proj_));
  glUniform3fv(sky_program.uniform("u_camera"), 1, glm::value_ptr(camera_position_));
  glUniform1f(sky_program.uniform("u_radius"), far_clip_ * 0.5f);
  glUniform1f(sky_program.uniform("u_haze"), settings.fog.enabled ? 0.85f : 0.0f);
  glUniform1i(sky_program.uniform("u_texture"), 0);
  glUniform3fv(sky_program.uniform("u_fog_color"), 1, glm::value_ptr(glm::vec3(settings.fog.color)));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, cache_.texture(fx.textures(), sky.main_texture));
  glBindSampler(0, sky_sampler_);
  // Drawn after the opaque scene at the far plane: only pixels nothing covers pay for it.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(sky_vao_);
  glDrawElements(GL_TRIANGLES, sky_index_count_, GL_UNSIGNED_INT, nullptr);
  ++stats_.draw_calls;
  glBindSampler(0, 0);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}

void SceneRenderer::draw_sprites(const Fx& fx) {
  if (sprites_.empty()) return;
  gl::Program& sprite_program = use(sprite_program_);
  const GLint mvp = sprite_program.uniform("u_mvp");
  const GLint color = sprite_program.uniform("u_color");
  glUniform1i(sprite_program.uniform("u_texture"), 0);
  glBindVertexArray(quad_vao_);
  for (const SpriteItem& s : sprites_) {
    const glm::mat4 m = view_proj_ * s.model;
    glUniformMatrix4fv(mvp, 1, GL_FALSE, glm::value_ptr(m));
    glUniform4fv(color, 1, glm::value_ptr(s.color));
    glBindTexture(GL_TEXTURE_2D, cache_.texture(fx.textures(), *s.texture));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats_.draw_calls;
  }
}

void SceneRenderer::draw_particles(const Fx& fx) {
  if (particle_batches_.empty()) return;
  const RenderSettings& settings = fx.render_settings();
  const unsigned fog_mode = fog_bits(settings.fog);
  const glm::vec4 fog = fog_uniform(settings.fog);
  glBindVertexArray(particle_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
  // A fresh store each frame: the driver need not wait for last frame's draws to finish.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particle_data_.size() * sizeof(float)), particle_data_.data(),
               GL_STREAM_DRAW);
  const auto quads = static_cast<int>(particle_data_.size() / (4 * kParticleVertexFloats));
  if (quads > particle_quads_) {
    std::vector<std::uint32_t> idx;
    idx.reserve(static_cast<std::size_t>(quads) * 6);
    for (int q = 0; q < quads; ++q) {
      const auto a = static_cast<std::uint32_t>(q * 4);
      idx.insert(idx.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    particle_quads_ = quads;
  }
  // Particles are mostly seen large: one bilinear tap each, as for the sky.
  glBindSampler(0, sky_sampler_);
  for (const ParticleBatch& b : particle_batches_) {
    const std::string_view name = b.texture->empty() ? textures::kParticleSoft : std::string_view(*b.texture);
    const TexturePtr picture = fx.textures().find(name);
    // Rain is drawn as its streak without reading the picture (only its proportions count).
    const bool streak = name == textures::kParticleRain;
    gl::Program& program = particle_program(streak, fog_mode);
    program.use();
    glUniformMatrix4fv(program.uniform("u_view"), 1, GL_FALSE, glm::value_ptr(view_));
    glUniformMatrix4fv(program.uniform("u_proj"), 1, GL_FALSE, glm::value_ptr(proj_));
    glUniform1i(program.uniform("u_texture"), 0);
    glUniform4fv(program.uniform("u_fog"), 1, glm::value_ptr(fog));
    glUniform3fv(program.uniform("u_fog_color"), 1, glm::value_ptr(glm::vec3(settings.fog.color)));
    if (!streak) glBindTexture(GL_TEXTURE_2D, cache_.texture(fx.textures(), name));
    glUniform1f(program.uniform("u_aspect"), picture && picture->height > 0
                                                 ? static_cast<float>(picture->width) / static_cast<float>(picture->height)
                                                 : 1.0f);
    glDrawElements(GL_TRIANGLES, b.count * 6, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.first) * 6 * sizeof(std::uint32_t)));
    ++stats_.draw_calls;
  }
  glBindSampler(0, 0);
}

}  // namespace axle

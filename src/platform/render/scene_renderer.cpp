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

namespace axle {
namespace {

using Planes = std::array<glm::vec4, 6>;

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

GLuint make_sampler(GLint wrap_s, GLint wrap_t) {
  GLuint s = 0;
  glGenSamplers(1, &s);
  glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap_s);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap_t);
  return s;
}

glm::vec4 fog_uniform(const Fog& fog) {
  if (!fog.enabled) return {0, 0, 0, 0};
  const float mode = fog.mode == FogMode::Linear ? 1.0f : fog.mode == FogMode::Exponential ? 2.0f : 3.0f;
  return {fog.start, fog.end, fog.density, mode};
}

}  // namespace

SceneRenderer::SceneRenderer(SceneRenderOptions options)
    : options_(options),
      mesh_program_("mesh", shaders::kMeshVertex, shaders::kMeshFragment),
      shadow_program_("shadow", shaders::kShadowVertex, shaders::kShadowFragment),
      sky_program_("sky", shaders::kSkyVertex, shaders::kSkyFragment),
      particle_program_("particle", shaders::kParticleVertex, shaders::kParticleFragment),
      sprite_program_("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment) {
  gl::Program& p = mesh_program_;
  mu_ = {p.uniform("u_model"),       p.uniform("u_normal_matrix"), p.uniform("u_view_proj"),
         p.uniform("u_shadow_matrix"), p.uniform("u_uv_transform"), p.uniform("u_color"),
         p.uniform("u_emission"),    p.uniform("u_unlit"),         p.uniform("u_ambient"),
         p.uniform("u_camera"),      p.uniform("u_sun_count"),     p.uniform("u_sun_dir"),
         p.uniform("u_sun_color"),   p.uniform("u_light_count"),   p.uniform("u_light_pos"),
         p.uniform("u_light_dir"),   p.uniform("u_light_color"),   p.uniform("u_fog"),
         p.uniform("u_fog_color"),   p.uniform("u_shadows"),       p.uniform("u_texture"),
         p.uniform("u_shadow_map")};

  // A unit quad centred on the origin, as a strip.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  glGenVertexArrays(1, &quad_vao_);
  glBindVertexArray(quad_vao_);
  glGenBuffers(1, &quad_vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &particle_vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
  const auto stride = static_cast<GLsizei>(8 * sizeof(float));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
  glGenVertexArrays(1, &empty_vao_);

  // The shadow map: depth only, compared in the shader's sampler.
  glGenTextures(1, &shadow_texture_);
  glBindTexture(GL_TEXTURE_2D, shadow_texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, options_.shadow_map_size, options_.shadow_map_size, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glGenSamplers(1, &shadow_sampler_);
  glSamplerParameteri(shadow_sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(shadow_sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(shadow_sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(shadow_sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(shadow_sampler_, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glSamplerParameteri(shadow_sampler_, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadow_fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_texture_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) options_.shadows = false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // The sky wraps around in longitude and stops at the poles.
  sky_sampler_ = make_sampler(GL_REPEAT, GL_CLAMP_TO_EDGE);
  gl::check("setting up the scene renderer");
}

SceneRenderer::~SceneRenderer() {
  glDeleteVertexArrays(1, &quad_vao_);
  glDeleteVertexArrays(1, &empty_vao_);
  glDeleteBuffers(1, &quad_vbo_);
  glDeleteBuffers(1, &particle_vbo_);
  glDeleteFramebuffers(1, &shadow_fbo_);
  glDeleteTextures(1, &shadow_texture_);
  glDeleteSamplers(1, &shadow_sampler_);
  glDeleteSamplers(1, &sky_sampler_);
}

// --- The scene walk ----------------------------------------------------------------------

void SceneRenderer::collect(const Fx& fx, glm::ivec2 viewport) {
  stats_ = {};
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
  const glm::vec3 camera_forward = camera->transform().forward();
  const Planes planes = frustum_planes(view_proj_);

  // Lights: the first suns, and every point and spot light that reaches anything.
  const Light* shadow_sun = nullptr;
  for (const Light* light : fx.lights()) {
    const glm::vec3 color = glm::vec3(light->color) * light->intensity;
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
      local_lights_.push_back({glm::vec4(light->position(), light->range),
                               glm::vec4(glm::normalize(light->direction()), cone), color});
    }
  }
  // Only the first 256 local lights can be named by a draw; that is far beyond any level.
  if (local_lights_.size() > 256) local_lights_.resize(256);
  stats_.local_lights = static_cast<int>(local_lights_.size());

  // The shadow map follows the camera: a square ahead of it, snapped to whole texels so
  // shadows do not crawl as the camera moves.
  glm::vec3 shadow_lo(0.0f);
  glm::vec3 shadow_hi(0.0f);
  glm::mat4 light_view(1.0f);
  if (options_.shadows && shadow_sun) {
    shadow_pass_ = true;
    const float r = options_.shadow_radius;
    const glm::vec3 dir = sun_dir_[0];
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    light_view = glm::lookAtRH(glm::vec3(0.0f), dir, up);
    glm::vec3 center = glm::vec3(light_view * glm::vec4(camera_position_ + camera_forward * (r * 0.6f), 1.0f));
    const float texel = 2.0f * r / static_cast<float>(options_.shadow_map_size);
    center.x = std::floor(center.x / texel) * texel;
    center.y = std::floor(center.y / texel) * texel;
    const float depth = 250.0f;
    const glm::mat4 light_proj =
        glm::orthoRH_NO(center.x - r, center.x + r, center.y - r, center.y + r, -center.z - depth, -center.z + depth);
    light_view_proj_ = light_proj * light_view;
    const glm::mat4 to_texture = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    shadow_matrix_ = to_texture * light_view_proj_;
  }
  const Planes shadow_planes = frustum_planes(light_view_proj_);

  for (const MeshRenderer* renderer : fx.mesh_renderers()) {
    const MeshPtr& mesh = renderer->mesh();
    if (!mesh || mesh->indices.empty()) continue;
    const glm::mat4 model = renderer->transform().world_matrix();
    glm::vec3 lo, hi;
    world_box(mesh->bounds, model, lo, hi);
    const bool visible = !box_outside(planes, lo, hi);
    const bool casts = shadow_pass_ && renderer->cast_shadows && !renderer->material()->unlit &&
                       !box_outside(shadow_planes, lo, hi);
    if (!visible) ++stats_.meshes_culled;
    if (!visible && !casts) continue;

    Item item;
    item.mesh = &cache_.mesh(mesh);
    item.material = renderer->material().get();
    item.color = renderer->final_color();
    item.model = model;
    item.normal_matrix = glm::inverseTranspose(glm::mat3(model));
    item.mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    item.casts = casts;
    const glm::vec3 center = (lo + hi) * 0.5f;
    item.distance = glm::length(center - camera_position_);
    item.light_count = 0;
    if (casts) casters_.push_back(item);
    if (!visible || item.color.a <= 0.0f) continue;

    // The local lights that reach this mesh, strongest first.
    if (!item.material->unlit && !local_lights_.empty()) {
      const float radius = glm::length(hi - lo) * 0.5f;
      std::array<std::pair<float, std::uint8_t>, 256> scored;
      int n = 0;
      for (std::size_t i = 0; i < local_lights_.size(); ++i) {
        const LocalLight& l = local_lights_[i];
        const glm::vec3 to = center - glm::vec3(l.position_range);
        const float dist = glm::length(to);
        if (dist > l.position_range.w + radius) continue;
        if (l.direction_cone.w > -1.5f && dist > radius) {
          // Outside the cone by more than the mesh's own angular size: unlit by it.
          const float angle = std::acos(std::clamp(glm::dot(to / dist, glm::vec3(l.direction_cone)), -1.0f, 1.0f));
          if (angle - std::asin(std::min(1.0f, radius / dist)) > std::acos(l.direction_cone.w)) continue;
        }
        const float gap = std::max(0.0f, dist - radius);
        scored[static_cast<std::size_t>(n++)] = {luminance(l.color) / (1.0f + gap * gap), static_cast<std::uint8_t>(i)};
      }
      const int keep = std::min(n, shaders::kMaxLocalLights);
      std::partial_sort(scored.begin(), scored.begin() + keep, scored.begin() + n,
                        [](const auto& a, const auto& b) { return a.first > b.first; });
      for (int k = 0; k < keep; ++k) item.lights[static_cast<std::size_t>(k)] = scored[static_cast<std::size_t>(k)].second;
      item.light_count = keep;
    }
    (item.color.a < 0.999f ? transparent_ : opaque_).push_back(item);
  }
  stats_.meshes_drawn = static_cast<int>(opaque_.size() + transparent_.size());
  stats_.shadow_casters = static_cast<int>(casters_.size());
  // Opaque near to far (less overdraw), see-through far to near (correct blending).
  std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) { return a.distance < b.distance; });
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
    ParticleBatch batch{&effect->settings().texture, static_cast<int>(particle_data_.size() / 8), 0};
    for (const Particle& p : effect->particles()) {
      if (p.size <= 0.0f || p.color.a <= 0.0f) continue;
      const glm::vec3 w = effect->world_position(p);
      particle_data_.insert(particle_data_.end(), {w.x, w.y, w.z, p.size, p.color.r, p.color.g, p.color.b, p.color.a});
      ++batch.count;
    }
    if (batch.count > 0) particle_batches_.push_back(batch);
  }
  stats_.particles = static_cast<int>(particle_data_.size() / 8);
}

// --- Draw submission ---------------------------------------------------------------------

void SceneRenderer::submit(const Fx& fx) {
  cache_.sweep(fx.textures());
  GLint framebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  if (has_camera_ && shadow_pass_ && !casters_.empty()) draw_shadow_map();
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));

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
}

void SceneRenderer::draw_shadow_map() {
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glViewport(0, 0, options_.shadow_map_size, options_.shadow_map_size);
  glDepthMask(GL_TRUE);
  glClearDepthf(1.0f);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Both faces: thin or one-sided pieces (a plane, a sign) still throw a shadow.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  shadow_program_.use();
  const GLint at = shadow_program_.uniform("u_model_light");
  for (const Item& item : casters_) {
    const glm::mat4 m = light_view_proj_ * item.model;
    glUniformMatrix4fv(at, 1, GL_FALSE, glm::value_ptr(m));
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.mesh->index_count, GL_UNSIGNED_INT, nullptr);
    ++stats_.draw_calls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::draw_items(const std::vector<Item>& items, const Fx& fx) {
  if (items.empty()) return;
  const RenderSettings& settings = fx.render_settings();
  mesh_program_.use();
  glUniformMatrix4fv(mu_.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj_));
  glUniformMatrix4fv(mu_.shadow_matrix, 1, GL_FALSE, glm::value_ptr(shadow_matrix_));
  const glm::vec3 ambient = glm::vec3(settings.ambient) * settings.ambient_intensity;
  glUniform3fv(mu_.ambient, 1, glm::value_ptr(ambient));
  glUniform3fv(mu_.camera, 1, glm::value_ptr(camera_position_));
  glUniform1i(mu_.sun_count, sun_count_);
  glUniform3fv(mu_.sun_dir, shaders::kMaxSuns, glm::value_ptr(sun_dir_[0]));
  glUniform3fv(mu_.sun_color, shaders::kMaxSuns, glm::value_ptr(sun_color_[0]));
  const glm::vec4 fog = fog_uniform(settings.fog);
  glUniform4fv(mu_.fog, 1, glm::value_ptr(fog));
  glUniform3fv(mu_.fog_color, 1, glm::value_ptr(glm::vec3(settings.fog.color)));
  glUniform1i(mu_.shadows, shadow_pass_ && !casters_.empty() ? 1 : 0);
  glUniform1i(mu_.texture, 0);
  glUniform1i(mu_.shadow_map, 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow_texture_);
  glBindSampler(1, shadow_sampler_);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, 0);

  std::array<glm::vec4, shaders::kMaxLocalLights> pos{};
  std::array<glm::vec4, shaders::kMaxLocalLights> dir{};
  std::array<glm::vec3, shaders::kMaxLocalLights> col{};
  const Material* last_material = nullptr;
  for (const Item& item : items) {
    const Material& m = *item.material;
    if (&m != last_material) {
      last_material = &m;
      glBindTexture(GL_TEXTURE_2D, cache_.texture(fx.textures(), m.main_texture));
      const glm::vec4 uv(m.texture_scale, m.texture_offset);
      glUniform4fv(mu_.uv_transform, 1, glm::value_ptr(uv));
      glUniform3fv(mu_.emission, 1, glm::value_ptr(glm::vec3(m.emission)));
      glUniform1i(mu_.unlit, m.unlit ? 1 : 0);
    }
    glUniformMatrix4fv(mu_.model, 1, GL_FALSE, glm::value_ptr(item.model));
    glUniformMatrix3fv(mu_.normal_matrix, 1, GL_FALSE, glm::value_ptr(item.normal_matrix));
    glUniform4fv(mu_.color, 1, glm::value_ptr(item.color));
    for (int k = 0; k < item.light_count; ++k) {
      const LocalLight& l = local_lights_[item.lights[static_cast<std::size_t>(k)]];
      pos[static_cast<std::size_t>(k)] = l.position_range;
      dir[static_cast<std::size_t>(k)] = l.direction_cone;
      col[static_cast<std::size_t>(k)] = l.color;
    }
    glUniform1i(mu_.light_count, item.light_count);
    if (item.light_count > 0) {
      glUniform4fv(mu_.light_pos, item.light_count, glm::value_ptr(pos[0]));
      glUniform4fv(mu_.light_dir, item.light_count, glm::value_ptr(dir[0]));
      glUniform3fv(mu_.light_color, item.light_count, glm::value_ptr(col[0]));
    }
    // Our solids wind clockwise on screen; a mirroring transform turns them around.
    glFrontFace(item.mirrored ? GL_CCW : GL_CW);
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.mesh->index_count, GL_UNSIGNED_INT, nullptr);
    ++stats_.draw_calls;
  }
  glActiveTexture(GL_TEXTURE1);
  glBindSampler(1, 0);
  glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::draw_sky(const Fx& fx) {
  const RenderSettings& settings = fx.render_settings();
  const Material& sky = *settings.sky;
  sky_program_.use();
  const glm::mat4 inverse = glm::inverse(view_proj_);
  glUniformMatrix4fv(sky_program_.uniform("u_inverse_view_proj"), 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform3fv(sky_program_.uniform("u_camera"), 1, glm::value_ptr(camera_position_));
  glUniform4fv(sky_program_.uniform("u_color"), 1, glm::value_ptr(sky.color));
  glUniform1i(sky_program_.uniform("u_textured"), 1);
  glUniform1i(sky_program_.uniform("u_texture"), 0);
  const glm::vec4 fog = fog_uniform(settings.fog);
  glUniform4fv(sky_program_.uniform("u_fog"), 1, glm::value_ptr(fog));
  glUniform3fv(sky_program_.uniform("u_fog_color"), 1, glm::value_ptr(glm::vec3(settings.fog.color)));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, cache_.texture(fx.textures(), sky.main_texture));
  glBindSampler(0, sky_sampler_);
  // Drawn after the opaque scene at the far plane: only pixels nothing covers pay for it.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.draw_calls;
  glBindSampler(0, 0);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}

void SceneRenderer::draw_sprites(const Fx& fx) {
  if (sprites_.empty()) return;
  sprite_program_.use();
  const GLint mvp = sprite_program_.uniform("u_mvp");
  const GLint color = sprite_program_.uniform("u_color");
  glUniform1i(sprite_program_.uniform("u_texture"), 0);
  glBindVertexArray(quad_vao_);
  glDisableVertexAttribArray(1);
  glDisableVertexAttribArray(2);
  for (const SpriteItem& s : sprites_) {
    const glm::mat4 m = view_proj_ * s.model;
    glUniformMatrix4fv(mvp, 1, GL_FALSE, glm::value_ptr(m));
    glUniform4fv(color, 1, glm::value_ptr(s.color));
    glBindTexture(GL_TEXTURE_2D, cache_.texture(fx.textures(), *s.texture));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats_.draw_calls;
  }
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
}

void SceneRenderer::draw_particles(const Fx& fx) {
  if (particle_batches_.empty()) return;
  const RenderSettings& settings = fx.render_settings();
  particle_program_.use();
  glUniformMatrix4fv(particle_program_.uniform("u_view"), 1, GL_FALSE, glm::value_ptr(view_));
  glUniformMatrix4fv(particle_program_.uniform("u_proj"), 1, GL_FALSE, glm::value_ptr(proj_));
  glUniform1i(particle_program_.uniform("u_texture"), 0);
  const glm::vec4 fog = fog_uniform(settings.fog);
  glUniform4fv(particle_program_.uniform("u_fog"), 1, glm::value_ptr(fog));
  glUniform3fv(particle_program_.uniform("u_fog_color"), 1, glm::value_ptr(glm::vec3(settings.fog.color)));
  glBindVertexArray(quad_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
  // A fresh store each frame: the driver need not wait for last frame's draws to finish.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particle_data_.size() * sizeof(float)), particle_data_.data(),
               GL_STREAM_DRAW);
  const auto stride = static_cast<GLsizei>(8 * sizeof(float));
  const GLint aspect = particle_program_.uniform("u_aspect");
  for (const ParticleBatch& b : particle_batches_) {
    const std::string_view name = b.texture->empty() ? textures::kParticleSoft : std::string_view(*b.texture);
    glBindTexture(GL_TEXTURE_2D, cache_.texture(fx.textures(), name));
    const TexturePtr picture = fx.textures().find(name);
    glUniform1f(aspect, picture && picture->height > 0
                            ? static_cast<float>(picture->width) / static_cast<float>(picture->height)
                            : 1.0f);
    const auto base = static_cast<std::size_t>(b.first) * 8 * sizeof(float);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 4 * sizeof(float)));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, b.count);
    ++stats_.draw_calls;
  }
}

}  // namespace axle

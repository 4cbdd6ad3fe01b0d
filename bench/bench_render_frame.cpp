// Frames per second of the window build at 1280 x 720, scene by scene: the main menu, the
// vehicle store, the first rain level and the test course played as a rain level (both driven by
// the autopilot), and the demo course by day under a menu-like UI. Every frame of the renderer is followed, in the same state, by a
// frame of a bare GLES 3 loop drawing the same meshes: one draw call per visible mesh, lit by the
// same sun, ambient and lamps (per vertex), fogged, with the sun's shadow map when the scene has
// one (one draw per caster, one tap), into the same anti-aliased target. It has no scene graph,
// no batching, no sky, particles or UI. Interleaving the two keeps the ratio fair on a busy
// machine. Mesa's shader cache is warmed before anything is timed.
//
// The goal: at 1280 x 720 with LP_NUM_THREADS=2 the main menu, the store and the rain level
// hold 60 frames a second and the renderer stays within 1.3x of its bare loop, at the game's
// look (medium quality: shadows, no multisampling). Run it under xvfb-run in a Release build:
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/bench_render_frame
// (AXLE_BENCH_QUALITY=high or low measures another quality; the bare loop follows its samples.)
#include "bench_window.h"

#include "content/game.h"
#include "level/courses.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/camera.h"
#include "platform/fx/fx.h"
#include "platform/fx/light.h"
#include "platform/fx/renderers.h"
#include "platform/prefs/preference_store.h"
#include "demo_scene.h"
#include "platform/render/gl_program.h"
#include "platform/render/render_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/palette.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_system.h"
#include "state/SceneIndex.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// --- The bare loop ------------------------------------------------------------------------

constexpr const char* kBareVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform mat4 u_shadow_matrix;
uniform vec4 u_color;
uniform vec3 u_ambient;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform int u_light_count;
uniform vec4 u_light_pos[8];
uniform vec4 u_light_dir[8];
uniform vec3 u_light_color[8];
uniform vec3 u_camera;
out vec3 v_lit;
out vec3 v_sun;
out vec4 v_shadow;
out float v_dist;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  vec3 n = normalize(mat3(u_model) * a_normal);
  vec3 light = u_ambient * (0.8 + 0.3 * n.y);
  for (int i = 0; i < u_light_count; ++i) {
    vec3 d = u_light_pos[i].xyz - world.xyz;
    float k = clamp(1.0 - dot(d, d) / (u_light_pos[i].w * u_light_pos[i].w), 0.0, 1.0);
    vec3 l = normalize(d);
    float att = k * k;
    if (u_light_dir[i].w > -1.5) att *= smoothstep(u_light_dir[i].w, mix(u_light_dir[i].w, 1.0, 0.3), dot(-l, u_light_dir[i].xyz));
    light += u_light_color[i] * max(dot(n, l), 0.0) * att;
  }
  vec4 base = u_color * a_color;
  v_lit = base.rgb * light;
  v_sun = base.rgb * u_sun_color * max(dot(n, -u_sun_dir), 0.0);
  v_shadow = u_shadow_matrix * world;
  v_dist = length(u_camera - world.xyz);
  gl_Position = u_view_proj * world;
}
)";
constexpr const char* kBareFragment = R"(
in vec3 v_lit;
in vec3 v_sun;
in vec4 v_shadow;
in float v_dist;
uniform highp sampler2DShadow u_shadow_map;
uniform int u_shadows;
uniform vec2 u_fog;
uniform vec3 u_fog_color;
out vec4 frag;
void main() {
  float s = u_shadows == 1 ? textureProj(u_shadow_map, v_shadow) : 1.0;
  vec3 c = v_lit + v_sun * s;
  frag = vec4(mix(u_fog_color, c, clamp((u_fog.y - v_dist) / (u_fog.y - u_fog.x), 0.0, 1.0)), 1.0);
}
)";
constexpr const char* kBareShadowVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_mvp;
void main() { gl_Position = u_mvp * vec4(a_position, 1.0); }
)";
constexpr const char* kBareShadowFragment = "void main() {}\n";

// Straight GL over the scene's mesh renderers, with its own copy of every mesh on the GPU.
class BareLoop {
 public:
  BareLoop()
      : program_("bare", kBareVertex, kBareFragment), shadow_("bare shadow", kBareShadowVertex, kBareShadowFragment) {
    glGenTextures(1, &shadow_map_);
    glBindTexture(GL_TEXTURE_2D, shadow_map_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glGenFramebuffers(1, &shadow_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_map_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  ~BareLoop() {
    for (auto& [mesh, b] : meshes_) {
      glDeleteVertexArrays(1, &b.vao);
      glDeleteBuffers(2, b.buffers);
    }
    glDeleteFramebuffers(1, &shadow_fbo_);
    glDeleteTextures(1, &shadow_map_);
    if (target_fbo_) glDeleteFramebuffers(1, &target_fbo_);
    if (target_rb_[0]) glDeleteRenderbuffers(2, target_rb_);
  }

  /// One frame of the same meshes into the window, finished. samples > 1 draws into a
  /// multisampled target resolved into the window, as an anti-aliasing renderer must.
  void draw(const axle::Fx& fx, glm::ivec2 size, int samples) {
    const axle::Camera* camera = fx.main_camera();
    if (!camera) return;
    ensure_target(size, samples);
    const glm::mat4 view_proj = camera->projection_matrix(axle::Vec2(size)) * camera->view_matrix();
    const glm::vec3 eye = camera->transform().position();
    const axle::RenderSettings& rs = fx.render_settings();

    const axle::Light* sun = nullptr;
    std::vector<const axle::Light*> locals;
    for (const axle::Light* l : fx.lights()) {
      if (l->type == axle::LightType::Directional) {
        if (!sun) sun = l;
      } else {
        locals.push_back(l);
      }
    }
    struct Draw {
      const Buffers* mesh;
      glm::mat4 model;
      glm::vec4 color;
      glm::vec3 centre;
      float radius;
      bool casts;
    };
    std::vector<Draw> draws;
    for (const axle::MeshRenderer* r : fx.mesh_renderers()) {
      if (!r->mesh() || r->mesh()->indices.empty()) continue;
      const glm::mat4 m = r->transform().world_matrix();
      const axle::Bounds& b = r->mesh()->bounds;
      const glm::vec3 c(m * glm::vec4(b.center(), 1.0f));
      const float scale = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
      draws.push_back({&buffers(r->mesh()), m, r->final_color(), c, glm::length(b.size()) * 0.5f * scale,
                       r->cast_shadows});
    }

    glm::mat4 shadow_matrix(0.0f);
    const bool shadows = sun && sun->cast_shadows;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    if (shadows) {
      const glm::vec3 dir = glm::normalize(sun->direction());
      const glm::vec3 centre = eye + camera->transform().forward() * 24.0f;
      const glm::mat4 light = glm::ortho(-40.0f, 40.0f, -40.0f, 40.0f, -250.0f, 250.0f) *
                              glm::lookAt(centre, centre + dir, std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
      glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
      glViewport(0, 0, kShadowSize, kShadowSize);
      glClear(GL_DEPTH_BUFFER_BIT);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(1.5f, 3.0f);
      shadow_.use();
      for (const Draw& d : draws) {
        if (!d.casts) continue;
        const glm::mat4 mvp = light * d.model;
        glUniformMatrix4fv(shadow_.uniform("u_mvp"), 1, GL_FALSE, glm::value_ptr(mvp));
        glBindVertexArray(d.mesh->vao);
        glDrawElements(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr);
      }
      glDisable(GL_POLYGON_OFFSET_FILL);
      shadow_matrix = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f)) * light;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, target_fbo_);
    glViewport(0, 0, size.x, size.y);
    const axle::Color sky = rs.sky->color;
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    program_.use();
    glUniformMatrix4fv(program_.uniform("u_view_proj"), 1, GL_FALSE, glm::value_ptr(view_proj));
    glUniformMatrix4fv(program_.uniform("u_shadow_matrix"), 1, GL_FALSE, glm::value_ptr(shadow_matrix));
    const glm::vec3 ambient = glm::vec3(rs.ambient) * rs.ambient_intensity;
    glUniform3fv(program_.uniform("u_ambient"), 1, glm::value_ptr(ambient));
    const glm::vec3 sun_dir = sun ? glm::normalize(sun->direction()) : glm::vec3(0, -1, 0);
    const glm::vec3 sun_color = sun ? glm::vec3(sun->color) * sun->intensity : glm::vec3(0.0f);
    glUniform3fv(program_.uniform("u_sun_dir"), 1, glm::value_ptr(sun_dir));
    glUniform3fv(program_.uniform("u_sun_color"), 1, glm::value_ptr(sun_color));
    glUniform3fv(program_.uniform("u_camera"), 1, glm::value_ptr(eye));
    glUniform1i(program_.uniform("u_shadows"), shadows ? 1 : 0);
    glUniform1i(program_.uniform("u_shadow_map"), 1);
    const float fog_end = rs.fog.enabled ? rs.fog.end : 1e9f;
    glUniform2f(program_.uniform("u_fog"), rs.fog.enabled ? rs.fog.start : 1e9f - 1.0f, fog_end);
    glUniform3fv(program_.uniform("u_fog_color"), 1, glm::value_ptr(glm::vec3(rs.fog.color)));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_map_);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    for (const Draw& d : draws) {
      // Behind the camera or beyond the far plane: not worth a draw.
      const glm::vec4 clip = view_proj * glm::vec4(d.centre, 1.0f);
      if (clip.w < -d.radius || glm::length(d.centre - eye) > camera->far_clip + d.radius) continue;
      std::array<glm::vec4, 8> pos{}, dir{};
      std::array<glm::vec3, 8> col{};
      int n = 0;
      for (const axle::Light* l : locals) {
        if (n == 8) break;
        if (glm::length(l->position() - d.centre) > l->range + d.radius) continue;
        const float cone = l->type == axle::LightType::Spot ? std::cos(glm::radians(l->spot_angle * 0.5f)) : -2.0f;
        pos[static_cast<std::size_t>(n)] = glm::vec4(l->position(), l->range);
        dir[static_cast<std::size_t>(n)] = glm::vec4(glm::normalize(l->direction()), cone);
        col[static_cast<std::size_t>(n)] = glm::vec3(l->color) * l->intensity;
        ++n;
      }
      glUniform1i(program_.uniform("u_light_count"), n);
      if (n > 0) {
        glUniform4fv(program_.uniform("u_light_pos"), n, glm::value_ptr(pos[0]));
        glUniform4fv(program_.uniform("u_light_dir"), n, glm::value_ptr(dir[0]));
        glUniform3fv(program_.uniform("u_light_color"), n, glm::value_ptr(col[0]));
      }
      glUniformMatrix4fv(program_.uniform("u_model"), 1, GL_FALSE, glm::value_ptr(d.model));
      glUniform4fv(program_.uniform("u_color"), 1, glm::value_ptr(d.color));
      glBindVertexArray(d.mesh->vao);
      glDrawElements(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr);
      ++draw_calls_;
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    if (target_fbo_) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, target_fbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
  }
  long draw_calls() const { return draw_calls_; }

 private:
  static constexpr int kShadowSize = 2048;
  struct Buffers {
    GLuint vao = 0;
    GLuint buffers[2] = {0, 0};
    GLsizei count = 0;
  };
  const Buffers& buffers(const axle::MeshPtr& mesh) {
    auto [it, fresh] = meshes_.try_emplace(mesh.get());
    Buffers& b = it->second;
    if (!fresh) return b;
    // Interleaved position, normal, colour, as any loader would hand them over.
    std::vector<float> v;
    for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
      const axle::Vec3& p = mesh->positions[i];
      const axle::Vec3 n = i < mesh->normals.size() ? mesh->normals[i] : axle::Vec3(0, 1, 0);
      const axle::Color c = i < mesh->colors.size() ? mesh->colors[i] : axle::kWhite;
      v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a});
    }
    glGenVertexArrays(1, &b.vao);
    glBindVertexArray(b.vao);
    glGenBuffers(2, b.buffers);
    glBindBuffer(GL_ARRAY_BUFFER, b.buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(10 * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    b.count = static_cast<GLsizei>(mesh->indices.size());
    return b;
  }
  void ensure_target(glm::ivec2 size, int samples) {
    if (samples <= 1 || (target_fbo_ && size == target_size_)) return;
    if (!target_fbo_) {
      glGenFramebuffers(1, &target_fbo_);
      glGenRenderbuffers(2, target_rb_);
    }
    target_size_ = size;
    glBindRenderbuffer(GL_RENDERBUFFER, target_rb_[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, target_rb_[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, target_fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target_rb_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target_rb_[1]);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  axle::gl::Program program_;
  axle::gl::Program shadow_;
  GLuint shadow_map_ = 0;
  GLuint shadow_fbo_ = 0;
  GLuint target_fbo_ = 0;
  GLuint target_rb_[2] = {0, 0};
  glm::ivec2 target_size_{0, 0};
  std::unordered_map<const axle::Mesh*, Buffers> meshes_;
  long draw_calls_ = 0;
};

// --- The scenes ---------------------------------------------------------------------------

// 50 UI elements over the demo course: a top bar with a coin counter, and a grid of 15
// buttons with labels, as the store or the level selection has them.
void build_demo_ui(axle::Engine& engine) {
  using namespace axle;
  SceneObject& root = engine.create_object("Canvas");
  root.add<Canvas>();
  const auto rect = [&](SceneObject& parent, const char* name, float x, float y, float w, float h) -> SceneObject& {
    SceneObject& o = engine.create_object(name, &parent);
    o.add<UiRect>().place(Vec2(0.0f), Vec2(0.0f), Vec2(x, y), Vec2(w, h));
    return o;
  };
  SceneObject& bar = rect(root, "Bar", 0, 0, 1280, 90);
  bar.add<Image>(Color(palette::kPanel.r, palette::kPanel.g, palette::kPanel.b, 0.9f));
  rect(bar, "Coin", 1000, 20, 50, 50).add<Image>(palette::kAmber);
  Text& coins = rect(bar, "Coins", 1060, 15, 200, 60).add<Text>("12 450");
  coins.font = "bold";
  coins.font_size = 44;
  coins.color = palette::kText;
  Text& title = rect(bar, "Title", 30, 15, 600, 60).add<Text>("Choose a level");
  title.font_size = 44;
  title.color = palette::kText;
  title.alignment = TextAlign::Left;
  for (int i = 0; i < 15; ++i) {
    SceneObject& b = rect(root, "Level", 120.0f + static_cast<float>(i % 5) * 215.0f,
                          150.0f + static_cast<float>(i / 5) * 180.0f, 180, 140);
    b.add<Image>(i < 6 ? palette::kGreen : palette::kDisabled);
    b.add<Button>();
    Text& label = rect(b, "Label", 0, 0, 180, 140).add<Text>(std::to_string(i + 1));
    label.font = "bold";
    label.font_size = 56;
    label.color = palette::kText;
  }
}

enum class Scene { MainMenu, Store, RainLevel, RainCourse, DemoDay };

// A returning player with a few modes open, as most starts of the menu look.
void returning_player(axle::Engine& engine) {
  auto* prefs = engine.get<axle::PreferenceStore>();
  for (const char* key : {"POLICY", "First_Time_Name", "FT", "IsComingFromStoreScene", "CareerModeHandTetorial",
                          "ModeInteractible", "NightInteractible", "RainInteractible"})
    prefs->set_int(key, 1);
  prefs->set_text("User_Name", "Dmitri");
  prefs->set_float("Sound", 0.0f);
  prefs->set_int("LevelsCareer", 4);
  prefs->set_int("TotalScore", 1800);
}

void build(axle::Engine& engine, Scene scene) {
  if (scene == Scene::DemoDay) {
    engine.emplace_system<axle::Fx>();
    axle::UiSystem::install(engine);
    axle::demo::build_demo_scene(engine);
    build_demo_ui(engine);
    return;
  }
  content::GameOptions options;
  options.setting_overrides = {"ads.latency_s=0.1"};
  content::install_game(engine, options);
  returning_player(engine);
  switch (scene) {
    case Scene::MainMenu:
      engine.load_scene_now(SceneIndex::MainMenu);
      // The main panel itself, once the day's reward is seen to.
      engine.run_frames(2);
      if (axle::SceneObject* daily = engine.find("DailyRewards/Window")) daily->set_active(false);
      break;
    case Scene::Store:
      engine.load_scene_now(SceneIndex::VehicleStore);
      break;
    case Scene::RainLevel:
      // The first rain level, its objective already read, driven by the autopilot.
      engine.get<axle::PreferenceStore>()->set_int("Obj", 1);
      content::boot_level(engine, 3, 0, /*autopilot=*/true);
      break;
    default:
      // The test course in the rain, as the last rain level (the first one is measured
      // above, and a course file stands in for its level for the rest of the process).
      engine.get<axle::PreferenceStore>()->set_int("Obj", 1);
      level::use_course_file(3, 19, level::test_course_file(), nullptr);
      content::boot_level(engine, 3, 19, /*autopilot=*/true);
      break;
  }
}

struct Totals {
  double frame = 0, bare = 0, walk = 0, submit = 0, ui = 0, swap = 0;
};

void RenderScene(benchmark::State& state, Scene scene) {
  axle::log::set_console(false);
  axle::Engine engine;
  axle::RenderSystem* render = bench::add_window(engine, state);
  if (!render) return;
  // AXLE_BENCH_QUALITY=high or low measures another quality than the game's look.
  if (const char* q = std::getenv("AXLE_BENCH_QUALITY")) {
    const std::string quality = q;
    if (quality == "high") render->set_quality(axle::RenderQuality::High);
    if (quality == "low") render->set_quality(axle::RenderQuality::Low);
  }
  build(engine, scene);
  BareLoop bare;
  const glm::ivec2 size(1280, 720);
  const int samples = render->scene_renderer().options().samples;
  // Warm up: shaders compiled (and in Mesa's cache), meshes and texts uploaded, the menus'
  // entrances played.
  for (int i = 0; i < 90; ++i) {
    engine.run_frame(axle::kHeadlessFrame);
    bare.draw(*engine.get<axle::Fx>(), size, samples);
  }
  glFinish();

  Totals t;
  for (auto _ : state) {
    auto start = Clock::now();
    engine.run_frame(axle::kHeadlessFrame);
    t.frame += seconds_since(start);
    const axle::FrameTimings& f = render->timings();
    t.walk += f.scene_walk;
    t.submit += f.submit;
    t.ui += f.ui;
    t.swap += f.swap;
    start = Clock::now();
    bare.draw(*engine.get<axle::Fx>(), size, samples);
    render->window().swap();
    glFinish();
    t.bare += seconds_since(start);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["fps"] = n / t.frame;
  state.counters["bare_fps"] = n / t.bare;
  state.counters["frame_ms"] = 1e3 * t.frame / n;
  state.counters["bare_ms"] = 1e3 * t.bare / n;
  state.counters["walk_ms"] = 1e3 * t.walk / n;
  state.counters["submit_ms"] = 1e3 * t.submit / n;
  state.counters["ui_ms"] = 1e3 * t.ui / n;
  state.counters["swap_ms"] = 1e3 * t.swap / n;
  state.counters["draws"] = render->scene_renderer().stats().draw_calls;
  state.counters["bare_draws"] = static_cast<double>(bare.draw_calls()) / (n + 90.0);
}
BENCHMARK_CAPTURE(RenderScene, MainMenu, Scene::MainMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_CAPTURE(RenderScene, Store, Scene::Store)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_CAPTURE(RenderScene, RainLevel, Scene::RainLevel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_CAPTURE(RenderScene, RainCourse, Scene::RainCourse)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_CAPTURE(RenderScene, DemoDay, Scene::DemoDay)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Each scene's frame against its own bare loop, with the split of the frame.
class FrameReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !r.error_occurred) rows_.push_back(r);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void print_table() const {
    const auto c = [](const Run& r, const char* k) { return r.counters.at(k).value; };
    std::printf("\nPer frame at 1280 x 720 (ms), and the renderer against the bare loop of the same scene:\n");
    std::printf("  %-12s %7s %7s %7s %7s %7s %7s %7s %6s %6s %6s\n", "scene", "fps", "frame", "walk", "submit", "ui",
                "swap", "bare", "ratio", "draws", "bare");
    bool met = true;
    int goals = 0;
    for (const Run& r : rows_) {
      const std::string name = r.benchmark_name();
      const std::string scene = name.substr(name.find('/') + 1, name.find("/min_time") - name.find('/') - 1);
      // The demo day compares with earlier figures; the test course in the rain stood in for
      // the rain level until the level came, and stays for comparison.
      const bool goal = scene != "DemoDay" && scene != "RainCourse";
      const double ratio = c(r, "frame_ms") / c(r, "bare_ms");
      if (goal) {
        ++goals;
        met = met && c(r, "fps") >= 60.0 && ratio <= 1.3;
      }
      std::printf("  %-12s %7.1f %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %6.2f %6.0f %6.0f\n", scene.c_str(), c(r, "fps"),
                  c(r, "frame_ms"), c(r, "walk_ms"), c(r, "submit_ms"), c(r, "ui_ms"), c(r, "swap_ms"), c(r, "bare_ms"),
                  ratio, c(r, "draws"), c(r, "bare_draws"));
    }
    std::printf("Goal with LP_NUM_THREADS=2: the menu, the store and the rain level at 60 fps or more and within "
                "1.3x of their bare loops: %s\n",
                met && goals == 3 ? "met" : goals < 3 ? "not measured (a scene did not run)" : "NOT met");
  }

 private:
  std::vector<Run> rows_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  FrameReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_table();
  benchmark::Shutdown();
  return 0;
}

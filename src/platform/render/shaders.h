// The renderer's GLSL ES 3.00 shaders (the "#version" and precision lines are added when
// they compile). Kept together so the lighting model reads in one place.
#pragma once

namespace axle::shaders {

/// How many point and spot lights light one draw; the nearest and brightest win.
inline constexpr int kMaxLocalLights = 8;
/// Directional lights (the sun, a moon) per draw.
inline constexpr int kMaxSuns = 2;

// Lit meshes: per-pixel Lambert with a soft Blinn highlight, hemisphere ambient, the sun's
// shadow map, local lights with a smooth range falloff and spot cones, emission, then fog.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_proj;
uniform mat4 u_shadow_matrix;
uniform vec4 u_uv_transform;  // xy scale, zw offset
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shadow;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = u_normal_matrix * a_normal;
  v_uv = a_uv * u_uv_transform.xy + u_uv_transform.zw;
  v_color = a_color;
  v_shadow = u_shadow_matrix * world;
  gl_Position = u_view_proj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadow;
uniform sampler2D u_texture;
uniform highp sampler2DShadow u_shadow_map;
uniform int u_shadows;        // 1: the first sun casts shadows
uniform vec4 u_color;
uniform vec3 u_emission;
uniform int u_unlit;
uniform vec3 u_ambient;
uniform vec3 u_camera;
uniform int u_sun_count;
uniform vec3 u_sun_dir[2];    // the way the light travels
uniform vec3 u_sun_color[2];  // colour times intensity
uniform int u_light_count;
uniform vec4 u_light_pos[8];  // xyz position, w range
uniform vec4 u_light_dir[8];  // xyz direction, w cosine of the half cone (-2: a point light)
uniform vec3 u_light_color[8];
uniform vec4 u_fog;           // x start, y end, z density, w mode: 0 none, 1 linear, 2 exp, 3 exp2
uniform vec3 u_fog_color;
out vec4 frag;

float sun_shadow(vec3 n, vec3 l) {
  if (u_shadows == 0) return 1.0;
  vec3 p = v_shadow.xyz / v_shadow.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = 0.0015 + 0.003 * (1.0 - max(dot(n, l), 0.0));
  vec2 texel = 1.0 / vec2(textureSize(u_shadow_map, 0));
  float lit = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      lit += texture(u_shadow_map, vec3(p.xy + vec2(x, y) * texel, p.z - bias));
  return lit / 9.0;
}

void main() {
  vec4 base = texture(u_texture, v_uv) * u_color * v_color;
  vec3 c = base.rgb;
  if (u_unlit == 0) {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(u_camera - v_world);
    // Sky above, ground bounce below: flat faces of one box never look the same.
    vec3 light = u_ambient * (0.8 + 0.3 * n.y);
    vec3 spec = vec3(0.0);
    for (int i = 0; i < u_sun_count; ++i) {
      vec3 l = -u_sun_dir[i];
      float nl = max(dot(n, l), 0.0);
      float s = i == 0 ? sun_shadow(n, l) : 1.0;
      light += u_sun_color[i] * nl * s;
      spec += u_sun_color[i] * pow(max(dot(n, normalize(l + v)), 0.0), 40.0) * 0.2 * s * step(0.0001, nl);
    }
    for (int i = 0; i < u_light_count; ++i) {
      vec3 d = u_light_pos[i].xyz - v_world;
      float dist = length(d);
      vec3 l = d / max(dist, 1e-4);
      float k = clamp(1.0 - (dist * dist) / (u_light_pos[i].w * u_light_pos[i].w), 0.0, 1.0);
      float att = k * k;
      float outer = u_light_dir[i].w;
      if (outer > -1.5) att *= smoothstep(outer, mix(outer, 1.0, 0.3), dot(-l, u_light_dir[i].xyz));
      float nl = max(dot(n, l), 0.0);
      light += u_light_color[i] * nl * att;
      spec += u_light_color[i] * pow(max(dot(n, normalize(l + v)), 0.0), 40.0) * 0.2 * att * step(0.0001, nl);
    }
    c = base.rgb * light + spec;
  }
  c += u_emission;
  if (u_fog.w > 0.5) {
    float dist = length(u_camera - v_world);
    float vis = 1.0;
    if (u_fog.w < 1.5) vis = u_fog.y > u_fog.x ? clamp((u_fog.y - dist) / (u_fog.y - u_fog.x), 0.0, 1.0)
                                                : (dist < u_fog.x ? 1.0 : 0.0);
    else if (u_fog.w < 2.5) vis = exp(-u_fog.z * dist);
    else vis = exp(-(u_fog.z * dist) * (u_fog.z * dist));
    c = mix(u_fog_color, c, vis);
  }
  frag = vec4(c, base.a);
}
)";

// Depth only, from the sun: the shadow map.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_model_light;
void main() { gl_Position = u_model_light * vec4(a_position, 1.0); }
)";
inline constexpr const char* kShadowFragment = R"(
void main() {}
)";

// The sky: one triangle over the screen at the far plane, each pixel looking up its view
// direction in the sky picture (longitude across, zenith at the top row).
inline constexpr const char* kSkyVertex = R"(
out vec2 v_ndc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";
inline constexpr const char* kSkyFragment = R"(
in vec2 v_ndc;
uniform mat4 u_inverse_view_proj;
uniform vec3 u_camera;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform int u_textured;
uniform vec4 u_fog;          // as for meshes; only "on" matters here
uniform vec3 u_fog_color;
out vec4 frag;
void main() {
  vec4 far = u_inverse_view_proj * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - u_camera);
  vec3 c = u_color.rgb;
  if (u_textured == 1) {
    float u = atan(dir.x, dir.z) / 6.2831853 + 0.5;
    float v = 0.5 - asin(clamp(dir.y, -1.0, 1.0)) / 3.1415927;
    // Explicit gradients: the longitude wraps from 1 to 0 behind the camera, which would
    // otherwise pick the smallest mip level along that seam.
    c = textureGrad(u_texture, vec2(u, v), vec2(0.0), vec2(0.0)).rgb;
  }
  if (u_fog.w > 0.5) c = mix(c, u_fog_color, clamp(1.0 - abs(dir.y) * 6.0, 0.0, 1.0) * 0.85);
  frag = vec4(c, 1.0);
}
)";

// Camera-facing particles and flat sprites share one textured, tinted, unlit quad shader.
// Particles come instanced: a centre, a size and a colour each.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_center_size;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view;
uniform mat4 u_proj;
uniform float u_aspect;  // the picture's width over its height
out vec2 v_uv;
out vec4 v_color;
out float v_dist;
void main() {
  vec4 center = u_view * vec4(a_center_size.xyz, 1.0);
  vec4 p = center + vec4(a_corner * vec2(u_aspect, 1.0) * a_center_size.w, 0.0, 0.0);
  v_uv = vec2(a_corner.x + 0.5, 0.5 - a_corner.y);
  v_color = a_color;
  v_dist = length(p.xyz);
  gl_Position = u_proj * p;
}
)";
inline constexpr const char* kParticleFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in float v_dist;
uniform sampler2D u_texture;
uniform vec4 u_fog;
uniform vec3 u_fog_color;
out vec4 frag;
void main() {
  vec4 c = texture(u_texture, v_uv) * v_color;
  if (u_fog.w > 0.5) {
    float vis = u_fog.w < 1.5 ? clamp((u_fog.y - v_dist) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0)
              : u_fog.w < 2.5 ? exp(-u_fog.z * v_dist) : exp(-(u_fog.z * v_dist) * (u_fog.z * v_dist));
    c.rgb = mix(u_fog_color, c.rgb, vis);
  }
  frag = c;
}
)";

inline constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec2 a_corner;
uniform mat4 u_mvp;
out vec2 v_uv;
void main() {
  v_uv = vec2(a_corner.x + 0.5, 0.5 - a_corner.y);
  gl_Position = u_mvp * vec4(a_corner, 0.0, 1.0);
}
)";
inline constexpr const char* kSpriteFragment = R"(
in vec2 v_uv;
uniform sampler2D u_texture;
uniform vec4 u_color;
out vec4 frag;
void main() { frag = texture(u_texture, v_uv) * u_color; }
)";

// Screen-space quads for the UI: pixels in, a texture (white for plain panels) times a
// colour. Text arrives as white glyphs in the alpha channel, tinted by the colour.
inline constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";
inline constexpr const char* kQuadFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 frag;
void main() { frag = texture(u_texture, v_uv) * v_color; }
)";

}  // namespace axle::shaders

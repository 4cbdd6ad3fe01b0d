// The renderer's GLSL ES 3.00 shaders (the "#version" and precision lines are added when
// they compile). Kept together so the lighting model reads in one place.
#pragma once

namespace axle::shaders {

/// Point and spot lights added per vertex to one draw (lamps and whatever else holds still).
inline constexpr int kMaxVertexLights = 16;
/// Moving lights (headlights) added per pixel to one draw, at most.
inline constexpr int kMaxPixelLights = 2;
/// Directional lights (the sun, a moon) per draw.
inline constexpr int kMaxSuns = 2;

// Lit meshes. What a software rasteriser pays for is per-pixel work, so nearly all of the
// lighting happens per vertex: hemisphere ambient, the suns, and the lamps (flat faces take the
// same sun light at every pixel; big faces near lamps arrive cut into small triangles). A pixel
// adds the first sun's shadow (one filtered tap) and the moving lights when its variant has
// them, a texture when there is one, then clips brightness without shifting the hue, then fog.
// Variants are compiled from this source with these defines:
//   SHADOWS 0|1, PIXEL_LIGHTS 0..2, TEXTURED 0|1, FOG 0 none | 1 linear | 2 exp | 3 exp2.
// Light colours arrive measured against the standard day, so a surface facing up under the
// standard sun and sky shows exactly its own colour.
// Attribute 4 carries a surface's emission (rgb) and 1 in w for unlit surfaces: merged
// meshes have it per vertex, single meshes as a constant attribute set per draw.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_emission;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_proj;
uniform mat4 u_shadow_matrix;
uniform float u_shadow_offset;  // world units a lookup moves out along the normal
uniform vec4 u_uv_transform;  // xy scale, zw offset
uniform vec4 u_color;
uniform vec3 u_ambient;
uniform vec3 u_camera;
uniform vec3 u_camera_forward;
uniform int u_sun_count;
uniform vec3 u_sun_dir[2];    // the way the light travels
uniform vec3 u_sun_color[2];  // colour times intensity
uniform int u_vlight_count;
uniform vec4 u_vlight_pos[16];  // xyz position, w range
uniform vec4 u_vlight_dir[16];  // xyz direction, w cosine of the half cone (-2: a point light)
uniform vec3 u_vlight_color[16];
// Every variant puts a vertex at the very same depth: cells are drawn again over themselves
// with the shadow tap where shadows fall.
invariant gl_Position;
out vec4 v_base;
out vec3 v_light;
out vec3 v_emission;
out float v_depth;
#if SHADOWS
out vec3 v_sun;
out vec4 v_shadow;
#endif
#if PIXEL_LIGHTS > 0
out vec3 v_world;
out vec3 v_normal;
#endif
#if TEXTURED
out vec2 v_uv;
#endif

vec3 local_light(vec3 n, vec3 p, vec4 pos, vec4 dir, vec3 color) {
  vec3 d = pos.xyz - p;
  float k = clamp(1.0 - dot(d, d) / (pos.w * pos.w), 0.0, 1.0);
  vec3 l = normalize(d);
  float att = k * k;
  if (dir.w > -1.5) att *= smoothstep(dir.w, mix(dir.w, 1.0, 0.3), dot(-l, dir.xyz));
  return color * max(dot(n, l), 0.0) * att;
}

void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  vec3 n = normalize(u_normal_matrix * a_normal);
  v_base = a_color * u_color;
  // Sky above, ground bounce below: flat faces of one box never look the same.
  vec3 light = u_ambient * (0.75 + 0.25 * n.y);
  vec3 sun = vec3(0.0);
  for (int i = 0; i < u_sun_count; ++i) {
    vec3 s = u_sun_color[i] * max(dot(n, -u_sun_dir[i]), 0.0);
    if (i == 0) sun = s; else light += s;
  }
  for (int i = 0; i < u_vlight_count; ++i)
    light += local_light(n, world.xyz, u_vlight_pos[i], u_vlight_dir[i], u_vlight_color[i]);
  float unlit = a_emission.w;
#if SHADOWS
  v_sun = sun * (1.0 - unlit);
  // Looked up a little off the surface, along its normal, so a face never shades itself.
  v_shadow = u_shadow_matrix * vec4(world.xyz + n * u_shadow_offset, 1.0);
#else
  light += sun;
#endif
  v_light = mix(light, vec3(1.0), unlit);
  v_emission = a_emission.rgb;
  v_depth = dot(world.xyz - u_camera, u_camera_forward);
#if PIXEL_LIGHTS > 0
  v_world = world.xyz;
  v_normal = n * (1.0 - unlit);
#endif
#if TEXTURED
  v_uv = a_uv * u_uv_transform.xy + u_uv_transform.zw;
#endif
  gl_Position = u_view_proj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec4 v_base;
in vec3 v_light;
in vec3 v_emission;
in float v_depth;
#if SHADOWS
in vec3 v_sun;
in vec4 v_shadow;
uniform highp sampler2DShadow u_shadow_map;
#endif
#if PIXEL_LIGHTS > 0
in vec3 v_world;
in vec3 v_normal;
uniform vec4 u_plight_pos[2];
uniform vec4 u_plight_dir[2];
uniform vec3 u_plight_color[2];
#endif
#if TEXTURED
in vec2 v_uv;
uniform sampler2D u_texture;
#endif
uniform vec4 u_fog;  // x start, y end (or 1 / (end - start) in z), w density
uniform vec3 u_fog_color;
out vec4 frag;

void main() {
  vec4 base = v_base;
#if TEXTURED
  base *= texture(u_texture, v_uv);
#endif
  vec3 light = v_light;
#if SHADOWS
  light += v_sun * textureProj(u_shadow_map, v_shadow);
#endif
#if PIXEL_LIGHTS > 0
  vec3 n = normalize(v_normal);
  for (int i = 0; i < PIXEL_LIGHTS; ++i) {
    vec3 d = u_plight_pos[i].xyz - v_world;
    float d2 = dot(d, d);
    float k = clamp(1.0 - d2 / (u_plight_pos[i].w * u_plight_pos[i].w), 0.0, 1.0);
    vec3 l = d * inversesqrt(max(d2, 1e-6));
    float att = k * k;
    float outer = u_plight_dir[i].w;
    if (outer > -1.5) att *= smoothstep(outer, mix(outer, 1.0, 0.3), dot(-l, u_plight_dir[i].xyz));
    light += u_plight_color[i] * max(dot(n, l), 0.0) * att;
  }
#endif
  vec3 c = base.rgb * light + v_emission;
  // Past full brightness the colour is scaled down as a whole: amber stays amber.
  c /= max(1.0, max(c.r, max(c.g, c.b)));
#if FOG == 1
  c = mix(u_fog_color, c, clamp((u_fog.y - v_depth) * u_fog.z, 0.0, 1.0));
#elif FOG == 2
  c = mix(u_fog_color, c, exp(-u_fog.w * max(v_depth, 0.0)));
#elif FOG == 3
  c = mix(u_fog_color, c, exp(-(u_fog.w * v_depth) * (u_fog.w * v_depth)));
#endif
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
// Clears parts of the shadow map: quads given in clip space, at the far plane.
inline constexpr const char* kFarQuadVertex = R"(
layout(location = 0) in vec2 a_position;
void main() { gl_Position = vec4(a_position, 1.0, 1.0); }
)";

// The sky: a dome of directions round the camera, drawn at the far plane after the opaque
// scene (only the pixels nothing covers pay for it). Its uvs are the picture's longitude
// across and zenith at the top row, worked out per vertex. With fog on, the horizon fades
// into the fog's colour.
inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec3 a_position;  // a direction, unit length
layout(location = 2) in vec2 a_uv;
uniform mat4 u_view_proj;
uniform vec3 u_camera;
uniform float u_radius;
uniform float u_haze;
out vec2 v_uv;
out float v_haze;
void main() {
  v_uv = a_uv;
  v_haze = clamp(1.0 - abs(a_position.y) * 6.0, 0.0, 1.0) * u_haze;
  vec4 p = u_view_proj * vec4(u_camera + a_position * u_radius, 1.0);
  gl_Position = p.xyww;
}
)";
inline constexpr const char* kSkyFragment = R"(
in vec2 v_uv;
in float v_haze;
uniform sampler2D u_texture;
uniform vec3 u_fog_color;
out vec4 frag;
void main() { frag = vec4(mix(texture(u_texture, v_uv).rgb, u_fog_color, v_haze), 1.0); }
)";

// Camera-facing particles: each corner carries its particle's centre, size and colour.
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
// Variants: FOG as for meshes; STREAK 1 draws the rain's streak from the corner's uv rather
// than reading a picture (it is most of a rainy frame's pixels).
inline constexpr const char* kParticleFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in float v_dist;
uniform sampler2D u_texture;
uniform vec4 u_fog;  // as for meshes: start, end, 1 / (end - start), density
uniform vec3 u_fog_color;
out vec4 frag;
void main() {
#if STREAK
  // A thin vertical streak, brighter at its head (the bottom) like a falling drop.
  float across = clamp(1.0 - abs(v_uv.x - 0.5) * 2.2, 0.0, 1.0);
  float along = 4.0 * v_uv.y * (1.0 - v_uv.y) * (0.4 + 0.6 * v_uv.y);
  vec4 c = vec4(0.85, 0.9, 1.0, across * along) * v_color;
#else
  vec4 c = texture(u_texture, v_uv) * v_color;
#endif
#if FOG == 1
  c.rgb = mix(u_fog_color, c.rgb, clamp((u_fog.y - v_dist) * u_fog.z, 0.0, 1.0));
#elif FOG == 2
  c.rgb = mix(u_fog_color, c.rgb, exp(-u_fog.w * v_dist));
#elif FOG == 3
  c.rgb = mix(u_fog_color, c.rgb, exp(-(u_fog.w * v_dist) * (u_fog.w * v_dist)));
#endif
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
// Plain panels: the colour alone, no texture to read (a software rasteriser pays for every
// texel it reads, and panels are most of the UI's pixels).
inline constexpr const char* kSolidFragment = R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 frag;
void main() { frag = v_color; }
)";

}  // namespace axle::shaders

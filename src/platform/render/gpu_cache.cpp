/*
 * Holds GL copies of meshes and textures, uploaded when first asked for and found again by mesh
 * address or texture name. Lookups stamp an entry with the current epoch_; trim() frees entries
 * with an older stamp, while sweep() frees those whose source has gone or been replaced. Entries
 * hold their sources weakly, so the cache keeps no mesh or picture alive. Every step that uploads
 * or frees, constructor and destructor included, needs the GL context current.
 */
#include "platform/render/gpu_cache.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace axle::gl {
namespace {

struct Vertex {
  float position[3];
  float normal[3];
  float uv[2];
  std::uint8_t color[4];
};
// 12 + 12 + 8 + 4 bytes, so no padding: sizeof(Vertex) is also the attribute stride.
static_assert(sizeof(Vertex) == 36);

// Clamps to 0..1, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to
// 255.
std::uint8_t byte_of(float v) {
  v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
  return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

}  // namespace

GLuint upload_texture(const Texture& texture) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // RGBA8 rows are width * 4 bytes, so this alignment never implies padding between rows.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // GL's first row is the bottom one; uvs in our meshes have v = 0 at the top of a picture,
  // matching rows top to bottom, so upload the rows as they are and sample with v as given.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture.rgba.data());
  // GL's default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
  // be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return id;
}

GpuCache::GpuCache() {
  Texture white;
  white.width = white.height = 1;
  white.rgba = {255, 255, 255, 255};
  white_ = upload_texture(white);
}

GpuCache::~GpuCache() {
  for (auto& [key, entry] : meshes_) release(entry.buffers);
  for (auto& [name, entry] : textures_) glDeleteTextures(1, &entry.id);
  glDeleteTextures(1, &white_);
}

void GpuCache::release(MeshBuffers& b) {
  glDeleteVertexArrays(1, &b.vao);
  glDeleteBuffers(1, &b.vertices);
  glDeleteBuffers(1, &b.indices);
  // Zeroed names make a second release harmless, since GL ignores deletes of 0.
  b = {};
}

const MeshBuffers& GpuCache::mesh(const MeshPtr& mesh) {
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end()) {
    // The same address may belong to a new mesh once the old one is gone.
    if (!it->second.source.expired()) {
      it->second.used = epoch_;
      return it->second.buffers;
    }
    release(it->second.buffers);
    meshes_.erase(it);
  }
  const Mesh& m = *mesh;
  std::vector<Vertex> vertices(m.positions.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    Vertex& v = vertices[i];
    std::memcpy(v.position, &m.positions[i], sizeof v.position);
    // Attribute arrays may be shorter than positions: missing entries get an upward normal, zero
    // uv and white.
    const Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
    std::memcpy(v.normal, &n, sizeof v.normal);
    const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0.0f);
    std::memcpy(v.uv, &uv, sizeof v.uv);
    const Color c = i < m.colors.size() ? m.colors[i] : kWhite;
    for (int k = 0; k < 4; ++k) v.color[k] = byte_of(c[k]);
  }
  MeshBuffers b;
  glGenVertexArrays(1, &b.vao);
  glBindVertexArray(b.vao);
  glGenBuffers(1, &b.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &b.indices);
  // The vertex array records this binding, so it must be bound first, and unbound before another
  // index buffer is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
               m.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  // GL_TRUE normalises the bytes: 255 reaches the shader as 1.0.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
  b.index_count = static_cast<GLsizei>(m.indices.size());
  auto& entry = meshes_[mesh.get()];
  entry.source = mesh;
  entry.buffers = b;
  entry.used = epoch_;
  // Map insertions leave this reference valid; it dies when the entry is erased.
  return entry.buffers;
}

GLuint GpuCache::texture(const TextureRegistry& registry, std::string_view name, bool mipmapped) {
  if (name.empty()) return white_;
  auto it = textures_.find(name);
  // An entry whose picture has gone counts as missing, even though its GL texture still exists.
  TextureEntry* entry = it != textures_.end() && !it->second.source.expired() ? &it->second : nullptr;
  if (!entry) {
    TexturePtr source = registry.find(name);
    if (!source || source->width <= 0 || source->height <= 0) return white_;
    // The entry is reused below and its id overwritten, so the old texture must be deleted first.
    if (it != textures_.end()) glDeleteTextures(1, &it->second.id);
    entry = &textures_[std::string(name)];
    entry->source = source;
    entry->id = upload_texture(*source);
    // A reused entry may still say true, but the new upload has no mipmaps yet.
    entry->mipmapped = false;
  }
  entry->used = epoch_;
  // Mipmaps are built once and stay: later callers passing false get the same mipmapped texture.
  if (mipmapped && !entry->mipmapped) {
    glBindTexture(GL_TEXTURE_2D, entry->id);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    entry->mipmapped = true;
  }
  return entry->id;
}

void GpuCache::trim() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // With epoch_ at 5, an entry stamped 5 stays and one stamped 4 goes. The epoch then becomes 6,
    // so survivors must be requested again before the next trim.
    if (it->second.used == epoch_) {
      ++it;
      continue;
    }
    glDeleteTextures(1, &it->second.id);
    it = textures_.erase(it);
  }
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.used == epoch_) {
      ++it;
      continue;
    }
    release(it->second.buffers);
    it = meshes_.erase(it);
  }
  ++epoch_;
}

void GpuCache::sweep(const TextureRegistry& registry) {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      release(it->second.buffers);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  // A name registered again holds a new picture: drop the old copy so the next use uploads.
  if (registry.version() == seen_registry_version_) return;
  seen_registry_version_ = registry.version();
  for (auto it = textures_.begin(); it != textures_.end();) {
    // Compares picture identity, not content: a different object under the same name drops the
    // copy.
    if (registry.find(it->first) != it->second.source.lock()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace axle::gl

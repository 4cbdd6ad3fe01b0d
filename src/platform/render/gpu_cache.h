// GPU copies of what the scene shares: meshes as vertex arrays, registry textures as GL
// textures. Entries follow their sources: a mesh whose last owner let go, or a texture name
// registered again, is uploaded again or freed at the next frame's sweep.
#pragma once

#include "platform/fx/mesh.h"
#include "platform/fx/texture.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace axle::gl {

struct MeshBuffers {
  GLuint vao = 0;
  GLuint vertices = 0;
  GLuint indices = 0;
  GLsizei index_count = 0;
};

class GpuCache {
 public:
  GpuCache();
  ~GpuCache();
  GpuCache(const GpuCache&) = delete;
  GpuCache& operator=(const GpuCache&) = delete;

  /// The buffers of a mesh, uploaded on first use.
  const MeshBuffers& mesh(const MeshPtr& mesh);
  /// The GL texture of a registered name; white for an empty name or one not registered.
  /// Mipmapped only once something asks for it that is drawn smaller than its picture (a
  /// textured mesh): the UI, the sky and particles read one bilinear tap.
  GLuint texture(const TextureRegistry& registry, std::string_view name, bool mipmapped = false);
  GLuint white() const { return white_; }

  /// Frees what nothing uses any more; call once a frame.
  void sweep(const TextureRegistry& registry);
  /// Frees the GL copies not used since the last mark (another scene's pictures, the meshes
  /// that cells of still meshes draw instead), then marks: they are uploaded again if they
  /// come back.
  void trim();
  void mark() { ++epoch_; }
  std::size_t mesh_count() const { return meshes_.size(); }

 private:
  struct MeshEntry {
    std::weak_ptr<const Mesh> source;
    MeshBuffers buffers;
    std::uint64_t used = 0;
  };
  struct TextureEntry {
    std::weak_ptr<const Texture> source;
    GLuint id = 0;
    std::uint64_t used = 0;
    bool mipmapped = false;
  };
  static void release(MeshBuffers& b);

  std::unordered_map<const Mesh*, MeshEntry> meshes_;
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, TextureEntry, NameHash, std::equal_to<>> textures_;
  std::uint64_t seen_registry_version_ = 0;
  std::uint64_t epoch_ = 1;  // counts the marks
  GLuint white_ = 0;
};

/// Uploads an RGBA8 picture (rows top to bottom) as a repeating texture, bilinear.
GLuint upload_texture(const Texture& texture);

}  // namespace axle::gl

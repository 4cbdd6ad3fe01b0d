// A linked GLSL ES 3.00 program with its uniform locations looked up once. Compile and link
// errors are setup errors: they throw with the shader's name and the driver's log.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace axle::gl {

class Program {
 public:
  Program() = default;
  /// Both sources start after the "#version 300 es" line, which is added here with the
  /// defines ("#define SHADOWS 1\n...") of a variant.
  Program(std::string_view name, std::string_view vertex, std::string_view fragment, std::string_view defines = {});
  ~Program();
  Program(Program&& other) noexcept;
  Program& operator=(Program&& other) noexcept;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  GLuint id() const { return id_; }
  void use() const { glUseProgram(id_); }
  /// -1 for a uniform the driver optimised away (setting it is then a no-op, as GL wants).
  GLint uniform(const char* name);

 private:
  GLuint id_ = 0;
  std::string name_;
  std::unordered_map<std::string, GLint> uniforms_;
};

/// Throws std::runtime_error naming what failed when GL reports an error (setup checks).
void check(std::string_view what);

}  // namespace axle::gl

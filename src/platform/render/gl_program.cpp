/*
 * Turns GLSL text into a linked GL program and owns it from then on. The constructor compiles both
 * stages, links them and drops the shader objects; a failure throws with the driver's log. Uniform
 * locations are looked up by name on first use and remembered. All of it needs a current GL
 * context, the destructor included.
 */
#include "platform/render/gl_program.h"

#include <stdexcept>
#include <utility>

namespace axle::gl {
namespace {

GLuint compile(std::string_view name, GLenum type, std::string_view body, std::string_view defines) {
  // The version line has to come first in the source, and the defines precede the body so that its
  // #ifdefs see them.
  const std::string source =
      std::string("#version 300 es\nprecision highp float;\n") + std::string(defines) + std::string(body);
  const GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string(name) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                             " shader does not compile: " + log);
  }
  return shader;
}

}  // namespace

Program::Program(std::string_view name, std::string_view vertex, std::string_view fragment, std::string_view defines)
    : name_(name) {
  const GLuint vs = compile(name, GL_VERTEX_SHADER, vertex, defines);
  const GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragment, defines);
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // GL only marks attached shaders for deletion; they go when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    // A constructor that throws gets no destructor call, so the program is deleted by hand.
    glDeleteProgram(id_);
    id_ = 0;
    throw std::runtime_error(std::string(name) + " shaders do not link: " + log);
  }
}

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

// The source is left with id 0, which its destructor skips, so one program is never deleted twice.
Program::Program(Program&& other) noexcept
    : id_(std::exchange(other.id_, 0)), name_(std::move(other.name_)), uniforms_(std::move(other.uniforms_)) {}

Program& Program::operator=(Program&& other) noexcept {
  if (this != &other) {
    if (id_) glDeleteProgram(id_);
    id_ = std::exchange(other.id_, 0);
    name_ = std::move(other.name_);
    uniforms_ = std::move(other.uniforms_);
  }
  return *this;
}

GLint Program::uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  const GLint at = glGetUniformLocation(id_, name);
  // A location of -1 is remembered too, so an absent uniform is asked for once.
  uniforms_.emplace(name, at);
  return at;
}

void check(std::string_view what) {
  // Errors stay recorded until read, so this one may come from any earlier GL call.
  const GLenum e = glGetError();
  if (e != GL_NO_ERROR) throw std::runtime_error("OpenGL error " + std::to_string(e) + " in " + std::string(what));
}

}  // namespace axle::gl

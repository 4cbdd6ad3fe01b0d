# The game and content see the engine only through the headless platform libraries. Linking
# keeps the backends' libraries away from them; this keeps the backends' headers away too. A
# folder of stand-in headers comes first on their include path: one for each header of SDL,
# OpenGL (GL, GLES, EGL, epoxy), Bullet, SQLite and the renderer (src/platform/render), under
# every name it can be included by, each stopping the compile with an error that says why. Many
# of these headers sit in /usr/include, where no include path can hide them; this can.

set(AXLE_LAYER_GUARD_DIR ${CMAKE_BINARY_DIR}/layer_guard)

# Where each family lives: the folder whose headers are refused, and the prefixes they are
# included with ("" is the bare name, as with -I/usr/include/SDL2).
find_path(AXLE_GUARD_SDL_DIR SDL.h PATH_SUFFIXES SDL2)
find_path(AXLE_GUARD_BULLET_DIR btBulletDynamicsCommon.h PATH_SUFFIXES bullet)
find_path(AXLE_GUARD_SQLITE_DIR sqlite3.h)
find_path(AXLE_GUARD_GL_ROOT NAMES epoxy/gl.h GLES3/gl3.h GL/gl.h)
mark_as_advanced(AXLE_GUARD_SDL_DIR AXLE_GUARD_BULLET_DIR AXLE_GUARD_SQLITE_DIR AXLE_GUARD_GL_ROOT)

# axle_guard_family(LIST_VAR FOLDER PREFIXES...): adds "prefix/relative path" of every header
# under FOLDER to LIST_VAR.
function(axle_guard_family out folder)
  if(NOT folder OR NOT IS_DIRECTORY ${folder})
    return()
  endif()
  file(GLOB_RECURSE headers RELATIVE ${folder} ${folder}/*.h ${folder}/*.hpp)
  set(names ${${out}})
  foreach(prefix ${ARGN})
    if(prefix STREQUAL "-")
      set(prefix "")
    endif()
    foreach(h ${headers})
      list(APPEND names "${prefix}${h}")
    endforeach()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

set(guarded "")
axle_guard_family(guarded "${AXLE_GUARD_SDL_DIR}" - SDL2/)
axle_guard_family(guarded "${AXLE_GUARD_BULLET_DIR}" - bullet/)
if(AXLE_GUARD_SQLITE_DIR)
  foreach(h sqlite3.h sqlite3ext.h)
    if(EXISTS ${AXLE_GUARD_SQLITE_DIR}/${h})
      list(APPEND guarded ${h})
    endif()
  endforeach()
endif()
foreach(gl GL GLES GLES2 GLES3 EGL KHR epoxy)
  axle_guard_family(guarded "${AXLE_GUARD_GL_ROOT}/${gl}" ${gl}/)
endforeach()
# The renderer's own headers, so that a new one is refused as soon as it exists.
file(GLOB render_headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src/platform/render
  ${PROJECT_SOURCE_DIR}/src/platform/render/*.h)
foreach(h ${render_headers})
  list(APPEND guarded platform/render/${h})
endforeach()
list(REMOVE_DUPLICATES guarded)

# Written again only when the list (or this file) changes.
set(guard_version 1)
string(SHA256 guard_stamp "${guard_version};${guarded}")
set(stamp_file ${AXLE_LAYER_GUARD_DIR}/.stamp)
set(old_stamp "")
if(EXISTS ${stamp_file})
  file(READ ${stamp_file} old_stamp)
endif()
if(NOT old_stamp STREQUAL guard_stamp)
  file(REMOVE_RECURSE ${AXLE_LAYER_GUARD_DIR})
  foreach(h ${guarded})
    file(WRITE ${AXLE_LAYER_GUARD_DIR}/${h}
      "#error \"<${h}> is a backend header: the game and content reach the engine only through \
the headless platform libraries (src/app picks the backends)\"\n")
  endforeach()
  file(WRITE ${stamp_file} "${guard_stamp}")
endif()

# axle_headless_layer(TARGET): the target's own sources cannot include a guarded header,
# directly or through another header.
function(axle_headless_layer target)
  target_include_directories(${target} BEFORE PRIVATE ${AXLE_LAYER_GUARD_DIR})
endfunction()

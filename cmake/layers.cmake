# The layers, bottom to top: the platform (src/platform), the kit (src/kit), the game (one
# folder per subsystem), content (the install and the scene registry) and the app (src/app).
# Arrows point down only, and the build refuses both wrong directions:
# - up: a library cannot include a header of a layer above it (the platform no kit or game
#   header, the kit no game header, the game nothing of content or the app, content nothing
#   of the app);
# - round the platform: the kit, the game and content see the engine only through the
#   headless platform libraries. Linking keeps the backends' libraries away from them; a
#   folder of stand-in headers keeps the backends' headers away too: one for each header of
#   SDL, OpenGL (GL, GLES, EGL, epoxy), Bullet, SQLite and the renderer (src/platform/render),
#   under every name it can be included by. Many of these headers sit in /usr/include, where
#   no include path can hide them; this can.
# Each stand-in stops the compile with an error that says why.

set(AXLE_GAME_FOLDERS state frontend level garage store ads analytics)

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
set(guard_version 2)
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
      "#error \"<${h}> is a backend header: the kit, the game and content reach the engine only \
through the headless platform libraries (src/app picks the backends)\"\n")
  endforeach()
  file(WRITE ${stamp_file} "${guard_stamp}")
endif()

# axle_headless_layer(TARGET): the target's own sources cannot include a guarded header,
# directly or through another header.
function(axle_headless_layer target)
  target_include_directories(${target} BEFORE PRIVATE ${AXLE_LAYER_GUARD_DIR})
endfunction()

# The headers of each layer above the platform, by the name they are included with
# ("level/UIHandler.h"), found again whenever a header comes or goes.
function(axle_layer_headers out)
  set(names "")
  foreach(folder ${ARGN})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src
      ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    list(APPEND names ${headers})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()
set(game_folders ${AXLE_GAME_FOLDERS})
axle_layer_headers(kit_headers kit)
axle_layer_headers(game_headers ${game_folders})
axle_layer_headers(content_headers content)
axle_layer_headers(app_headers app)

# axle_write_above(LAYER WHAT...): the stand-ins of every header above LAYER, in
# layer_guard_above/LAYER. WHAT is pairs of a layer's name and the list of its headers.
function(axle_write_above layer)
  set(dir ${CMAKE_BINARY_DIR}/layer_guard_above/${layer})
  set(entries "")
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs owner list_var)
    foreach(h ${${list_var}})
      list(APPEND entries "${owner}|${h}")
    endforeach()
  endwhile()
  string(SHA256 stamp "1;${entries}")
  set(old "")
  if(EXISTS ${dir}/.stamp)
    file(READ ${dir}/.stamp old)
  endif()
  if(old STREQUAL stamp)
    return()
  endif()
  file(REMOVE_RECURSE ${dir})
  foreach(entry ${entries})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 owner)
    list(GET parts 1 h)
    file(WRITE ${dir}/${h}
      "#error \"<${h}> is a header of the ${owner}, a layer above the ${layer}: arrows point down only \
(app -> content -> game -> kit -> platform)\"\n")
  endforeach()
  file(WRITE ${dir}/.stamp "${stamp}")
endfunction()
axle_write_above(platform kit kit_headers game game_headers content content_headers app app_headers)
axle_write_above(kit game game_headers content content_headers app app_headers)
axle_write_above(game content content_headers app app_headers)
axle_write_above(content app app_headers)

# axle_layer(TARGET LAYER): the target's own sources cannot include a header of a layer above
# LAYER (platform, kit, game or content), directly or through another header.
function(axle_layer target layer)
  target_include_directories(${target} BEFORE PRIVATE ${CMAKE_BINARY_DIR}/layer_guard_above/${layer})
endfunction()

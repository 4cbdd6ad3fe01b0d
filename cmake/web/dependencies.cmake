# The web build's libraries: the ones scripts/web-libs compiled with emscripten into its cache
# (AXLE_WEB_PREFIX), and the header-only ones from the Debian packages the desktop build uses.
# Each is given the target name the desktop build finds it under, so the CMake lists above
# this stay the same.
set(AXLE_WEB_PREFIX "" CACHE PATH "The web libraries' folder, as scripts/web-libs prints it")
if(NOT IS_DIRECTORY "${AXLE_WEB_PREFIX}/lib" OR NOT EXISTS "${AXLE_WEB_PREFIX}/include/SDL2/SDL.h")
  message(FATAL_ERROR "AXLE_WEB_PREFIX must be the folder scripts/web-libs built (got '${AXLE_WEB_PREFIX}')")
endif()
set(web_lib ${AXLE_WEB_PREFIX}/lib)
set(web_include ${AXLE_WEB_PREFIX}/include)

# Header-only libraries straight from the host's Debian packages: each folder linked on its
# own, as a whole /usr/include would bring the host's C library headers in.
set(host_headers ${CMAKE_BINARY_DIR}/host_headers)
foreach(dir glm nlohmann tweeny stb spdlog fmt)
  if(NOT IS_DIRECTORY /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/bootstrap --web")
  endif()
  file(MAKE_DIRECTORY ${host_headers})
  file(CREATE_LINK /usr/include/${dir} ${host_headers}/${dir} SYMBOLIC)
endforeach()

function(axle_web_target name)
  cmake_parse_arguments(arg "" "" "INCLUDE;LIBS;DEFINES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDE}"
    INTERFACE_LINK_LIBRARIES "${arg_LIBS}" INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINES}"
    INTERFACE_LINK_OPTIONS "${arg_OPTIONS}")
endfunction()

# No threads in the browser: whatever asks for them gets nothing.
axle_web_target(Threads::Threads)
axle_web_target(glm::glm INCLUDE ${host_headers})
axle_web_target(nlohmann_json::nlohmann_json INCLUDE ${host_headers})
axle_web_target(fmt::fmt INCLUDE ${host_headers} DEFINES FMT_HEADER_ONLY)
axle_web_target(spdlog::spdlog INCLUDE ${host_headers} DEFINES SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY
  SPDLOG_NO_THREAD_ID)
axle_web_target(PkgConfig::SQLITE3 INCLUDE ${web_include} LIBS ${web_lib}/libsqlite3.a)
axle_web_target(PkgConfig::BULLET INCLUDE ${web_include}/bullet
  LIBS ${web_lib}/libBulletDynamics.a ${web_lib}/libBulletCollision.a ${web_lib}/libLinearMath.a)
axle_web_target(SDL2::SDL2 INCLUDE ${web_include}/SDL2 LIBS ${web_lib}/libSDL2.a)
axle_web_target(PkgConfig::EPOXY INCLUDE ${PROJECT_SOURCE_DIR}/cmake/web/include OPTIONS -sMAX_WEBGL_VERSION=2
  -sMIN_WEBGL_VERSION=2)
# By path: emscripten turns -lSDL2_mixer into its own port, which it would download.
axle_web_target(PkgConfig::SDL2_TTF INCLUDE ${web_include}/SDL2 LIBS ${web_lib}/libSDL2_ttf.a ${web_lib}/libfreetype.a)
axle_web_target(PkgConfig::SDL2_MIXER INCLUDE ${web_include}/SDL2 LIBS ${web_lib}/libSDL2_mixer.a)

# The layer guard's stand-ins hide the same headers as on the desktop.
set(AXLE_GUARD_SDL_DIR ${web_include}/SDL2 CACHE PATH "")
set(AXLE_GUARD_BULLET_DIR ${web_include}/bullet CACHE PATH "")
set(AXLE_GUARD_SQLITE_DIR ${web_include} CACHE PATH "")

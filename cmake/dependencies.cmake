# Every third-party library comes from Debian packages (scripts/bootstrap installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 QUIET)
find_package(glm REQUIRED)
find_package(SDL2 REQUIRED)
# The X connection under SDL's window, for noticing the display going away (libsdl2-dev brings it).
find_package(X11 QUIET)
pkg_check_modules(BULLET IMPORTED_TARGET bullet)
pkg_check_modules(EPOXY IMPORTED_TARGET epoxy)
pkg_check_modules(SDL2_MIXER IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SDL2_TTF IMPORTED_TARGET SDL2_ttf)

if(AXLE_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(AXLE_BUILD_BENCH)
  find_package(benchmark QUIET)
endif()

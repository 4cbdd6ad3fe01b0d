# Helpers shared by every CMakeLists of the project.

# Threads behind the platform layer: the SDK stand-ins' workers and the preference store's
# checkpointer. A build without them (the web) hands that work to the frame.
if(EMSCRIPTEN)
  option(AXLE_THREADS "Worker threads behind the platform layer" OFF)
else()
  option(AXLE_THREADS "Worker threads behind the platform layer" ON)
endif()

add_library(axle_options INTERFACE)
target_compile_options(axle_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# GCC 12 reports string concatenation in optimised builds as overlapping copies (a known false
# positive of its -Wrestrict inside libstdc++); it would make the release build noisy for nothing.
target_compile_options(axle_options INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
# The web build: C++ exceptions are off in emscripten unless asked for, and the game's setup
# errors and guards rely on them.
if(EMSCRIPTEN)
  # Its libc++ 13 has coroutines only as std::experimental, which clang 14 calls deprecated.
  target_compile_options(axle_options INTERFACE -fexceptions -Wno-deprecated-experimental-coroutine)
  target_link_options(axle_options INTERFACE -fexceptions)
endif()
if(AXLE_WERROR)
  target_compile_options(axle_options INTERFACE -Werror)
endif()
if(AXLE_SANITIZE STREQUAL "address")
  target_compile_options(axle_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(axle_options INTERFACE -fsanitize=address,undefined)
elseif(AXLE_SANITIZE STREQUAL "fuzzer")
  # Everything instrumented for libFuzzer's coverage; only the fuzz targets link its main.
  # -O1 as libFuzzer advises: several times the executions of -O0, the reports as clear.
  target_compile_options(axle_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined -O1)
  target_link_options(axle_options INTERFACE -fsanitize=address,undefined)
elseif(AXLE_SANITIZE STREQUAL "thread")
  target_compile_options(axle_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(axle_options INTERFACE -fsanitize=thread)
endif()

# axle_library(NAME DIR [DEPS ...]): a static library of every .cpp under DIR.
function(axle_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)  # a subsystem still being written
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${sources} "// no sources yet\n")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC axle_options ${ARGN})
endfunction()

# axle_test(NAME DIR [DEPS ...]): one GoogleTest binary of every .cpp under DIR, registered with
# ctest test by test.
function(axle_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  axle_test_of(${name} "${sources}" ${ARGN})
endfunction()

# axle_test_of(NAME "SOURCES" [DEPS ...]): the same for a list of sources.
function(axle_test_of name sources)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE axle_options GTest::gtest GTest::gtest_main GTest::gmock ${ARGN})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "AXLE_ASSETS_DIR=${PROJECT_SOURCE_DIR}/assets")
endfunction()

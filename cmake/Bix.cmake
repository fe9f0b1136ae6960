# Shared settings and helpers for the project's targets.

# Sanitizers apply to everything built in this configuration, test frameworks included.
if(BIX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
if(BIX_FUZZ)
  # clang 14 cannot compile coroutines under -fsanitize=function with coverage instrumentation.
  # Every undefined-behaviour report ends the run, so that the fuzzer keeps the input as a crash.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# Precompiled headers: the heavy headers that most sources include (the standard library's, the JSON
# library under the record templates, the scene, the entity runtime with the generated contexts,
# GoogleTest and the engine's test harness) are compiled once per set, by an object library of
# their own, and every target of the folders that may include them reuses that one compilation.
# A set holds only headers that its folders may include (tests/check_includes.py holds the layers).
# It is made with the macros that all of its users define, no more (the compiler refuses a
# precompiled header made with a macro that the user lacks): its DEPS give it the include folders
# and the macros of their own.
set(BIX_PCH_STD
  <algorithm> <array> <cmath> <cstddef> <cstdint> <filesystem> <functional> <map> <memory> <optional>
  <span> <sstream> <stdexcept> <string> <string_view> <unordered_map> <utility> <variant> <vector>)
# Everything on the engine's core may include these: the engine, the framework, the typed layer.
set(BIX_PCH_core ${BIX_PCH_STD} [["engine/core/Record.h"]])
set(BIX_PCH_DEPS_core nlohmann_json::nlohmann_json)
# The data layer and everything above it (bix_model makes the generated headers).
set(BIX_PCH_game ${BIX_PCH_core} [["engine/scene/World.h"]] [["ecs/Context.h"]] [["generated/Contexts.h"]])
set(BIX_PCH_DEPS_game bix_model)
# Tests may include the test harness besides their mirrored folder.
set(BIX_PCH_test_core ${BIX_PCH_core} <gtest/gtest.h> [["engine/testing/Harness.h"]])
set(BIX_PCH_DEPS_test_core nlohmann_json::nlohmann_json GTest::gtest)
set(BIX_PCH_test_game ${BIX_PCH_game} <gtest/gtest.h> [["engine/testing/Harness.h"]])
set(BIX_PCH_DEPS_test_game bix_model GTest::gtest)

# In the optimised build the test programs keep line tables and function names (backtraces,
# breakpoints, callgrind) but not where their variables live, which costs a fifth of their
# compilation; the libraries and the game keep the full debug information.
set(BIX_TEST_DEBUG_OPTIONS $<$<CONFIG:RelWithDebInfo>:-g1>)

# ccache caches the compilations that use precompiled headers only when it is told to let pass
# what it cannot check there (the headers' macros and time stamps).
if(BIX_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache$")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
                                  ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# bix_precompile(<target>)
# Lets the target reuse the precompiled set of its folder: the richest set the folder may include.
# The entity runtime (ecs/) includes nothing of the engine and uses none.
function(bix_precompile target)
  if(NOT BIX_PCH)
    return()
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(folder MATCHES "^tests/(engine|ecs|framework|model)(/|$)")
    set(set test_core)
  elseif(folder MATCHES "^tests/fuzz(/|$)")
    set(set game)
  elseif(folder MATCHES "^tests/")
    set(set test_game)
  elseif(folder MATCHES "^(bench/)?(engine|framework|model|loop)(/|$)" OR folder MATCHES "^bench/ecs(/|$)")
    set(set core)
  elseif(folder MATCHES "^(bench/)?(data|gameplay|presentation|ui|main|app)(/|$)")
    set(set game)
  else()
    return()
  endif()
  set(donor bix_pch_${set})
  if(NOT TARGET ${donor})
    set(source ${PROJECT_BINARY_DIR}/pch/${set}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Compiled with the precompiled headers of the set '${set}', which it makes.\n")
    add_library(${donor} OBJECT ${source})
    target_include_directories(${donor} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    target_link_libraries(${donor} PRIVATE ${BIX_PCH_DEPS_${set}})
    target_precompile_headers(${donor} PRIVATE ${BIX_PCH_${set}})
    # The same warning options as its users: -Wpedantic changes the predefined macros.
    bix_warnings(${donor})
    if(set MATCHES "^test_")
      target_compile_options(${donor} PRIVATE ${BIX_TEST_DEBUG_OPTIONS})
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()

# Warnings for the project's own code.
function(bix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  # GCC 12 reports out-of-bounds, overflowing and overlapping copies inside the standard library's
  # inlined string concatenation where there are none (its optimiser's checks, mended in GCC 13);
  # which sums it flags changes with inlining. The sanitizer build checks bounds at run time and
  # clang keeps its own warnings.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread
                                             -Wno-restrict)
  endif()
  if(BIX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# bix_library(<name> [INTERFACE] SOURCES ... [DEPS ...] [PUBLIC_INCLUDE dir])
# A static library whose headers are included from the project root ("ecs/Entity.h").
function(bix_library name)
  cmake_parse_arguments(ARG "INTERFACE" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_INTERFACE)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  bix_warnings(${name})
  bix_precompile(${name})
endfunction()

# bix_test(<name> SOURCES ... [DEPS ...])
# A GoogleTest executable; its cases are discovered when ctest runs, not at build time. Called again
# with the same name (from any folder) it adds the sources and libraries to that program: the test
# folders of one layer share a program, so that each big set of libraries is linked once.
function(bix_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(TARGET ${name})
    target_sources(${name} PRIVATE ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_compile_options(${name} PRIVATE ${BIX_TEST_DEBUG_OPTIONS})
  bix_warnings(${name})
  bix_precompile(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30)
  # Each parameterised case's parameter prints readably, not as raw bytes.
  add_test(NAME params_readable.${name}
           COMMAND ${Python3_EXECUTABLE} -B ${PROJECT_SOURCE_DIR}/tests/check_param_prints.py $<TARGET_FILE:${name}>)
endfunction()

# bix_bench(<name> SOURCES ... [DEPS ...])
# A Google Benchmark executable bench_<name>; ctest runs it once briefly so that it is known to work.
function(bix_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  bix_warnings(bench_${name})
  bix_precompile(bench_${name})
  if(BIX_TESTS AND NOT BIX_SANITIZE)
    add_test(NAME bench.${name} COMMAND bench_${name} --benchmark_min_time=0.01)
    set_tests_properties(bench.${name} PROPERTIES LABELS bench)
  endif()
endfunction()

# bix_fuzzer(<name> SOURCES ... [DEPS ...])
# A libFuzzer executable fuzz_<name>; built only in the fuzz configuration. The target bix_fuzzers
# builds every fuzzer and only what they link.
function(bix_fuzzer name)
  if(NOT BIX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET bix_fuzzers)
    add_custom_target(bix_fuzzers)
  endif()
  add_executable(fuzz_${name} ${ARG_SOURCES})
  add_dependencies(bix_fuzzers fuzz_${name})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  bix_warnings(fuzz_${name})
  bix_precompile(fuzz_${name})
endfunction()

# bix_add_subfolders([EXCEPT dir ...])
# Adds every subfolder of the current folder that has a CMakeLists.txt, in name order.
function(bix_add_subfolders)
  cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(dir ${children})
    if(NOT dir IN_LIST ARG_EXCEPT AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

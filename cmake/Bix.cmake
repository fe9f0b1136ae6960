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

# Warnings for the project's own code.
function(bix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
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
  bix_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30)
endfunction()

# bix_bench(<name> SOURCES ... [DEPS ...])
# A Google Benchmark executable bench_<name>; ctest runs it once briefly so that it is known to work.
function(bix_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  bix_warnings(bench_${name})
  if(BIX_TESTS AND NOT BIX_SANITIZE)
    add_test(NAME bench.${name} COMMAND bench_${name} --benchmark_min_time=0.01)
    set_tests_properties(bench.${name} PROPERTIES LABELS bench)
  endif()
endfunction()

# bix_fuzzer(<name> SOURCES ... [DEPS ...])
# A libFuzzer executable fuzz_<name>; built only in the fuzz configuration.
function(bix_fuzzer name)
  if(NOT BIX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  bix_warnings(fuzz_${name})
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

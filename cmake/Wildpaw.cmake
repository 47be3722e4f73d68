# Shared build settings and helpers for every Wildpaw target.

add_library(wildpaw_warnings INTERFACE)
target_compile_options(wildpaw_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(WILDPAW_WERROR)
  target_compile_options(wildpaw_warnings INTERFACE -Werror)
endif()

if(WILDPAW_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# wildpaw_library(NAME SOURCES ... [DEPS ...])
# One engine or game library: its folder is its public include root's child,
# so code includes "platform/core/Scene.h" from the project root.
function(wildpaw_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE wildpaw_warnings)
endfunction()

# wildpaw_test(NAME SOURCES ... [DEPS ...] [LABELS ...] [ENVIRONMENT VAR=value ...])
# A GoogleTest executable registered with ctest, one ctest entry per test case.
function(wildpaw_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main wildpaw_warnings)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # Empty property values would shift the key/value pairs, so add only what is set.
  set(props)
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  if(ARG_ENVIRONMENT)
    list(APPEND props ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  if(props)
    gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTIES ${props} DISCOVERY_TIMEOUT 60)
  else()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# wildpaw_bench(NAME SOURCES ... [DEPS ...]): a Google Benchmark executable, never run by ctest.
function(wildpaw_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark wildpaw_warnings)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY WILDPAW_BENCHES ${name})
endfunction()

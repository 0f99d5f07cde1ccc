# Warnings and sanitizer flags live on one INTERFACE target that every target links.
add_library(quelt_options INTERFACE)
target_compile_features(quelt_options INTERFACE cxx_std_20)
target_compile_options(quelt_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
  -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
  -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
# Each operation rounded on its own, never fused into one multiply-add: the numbers come out the
# same on every processor, and the fast paths can be held to the plain code bit for bit.
target_compile_options(quelt_options INTERFACE -ffp-contract=off)
# GCC 12 reports a false -Wrestrict inside std::string at -O2 (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(quelt_options INTERFACE -Wno-restrict)
endif()
if(QUELT_WERROR)
  target_compile_options(quelt_options INTERFACE -Werror)
endif()
if(QUELT_SANITIZE)
  target_compile_options(quelt_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(quelt_options INTERFACE -fsanitize=address,undefined)
endif()
if(QUELT_TSAN)
  target_compile_options(quelt_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(quelt_options INTERFACE -fsanitize=thread)
endif()

# Fast paths: each lives in a file named for its instruction set, built only when QUELT_SIMD is on
# and the target processor has that set; the plain code is the reference they are tested against.
if(QUELT_SIMD AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(QUELT_SSE2 ON)
else()
  set(QUELT_SSE2 OFF)
endif()

# quelt_add_library(<module> SOURCES ... DEPENDS ...): a static library quelt_<module>
# whose headers are included as "<module>/<file>.h".
function(quelt_add_library module)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(quelt_${module} STATIC ${ARG_SOURCES})
  target_include_directories(quelt_${module} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(quelt_${module} PUBLIC ${ARG_DEPENDS} PRIVATE quelt_options)
endfunction()

# quelt_add_test(<name> SOURCES ... DEPENDS ...): one GoogleTest executable per layer.
function(quelt_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} quelt_test_support GTest::gtest GTest::gmock
                                        GTest::gtest_main quelt_options)
  # Every test file reads the GoogleTest and GoogleMock headers, about half of its compile time.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  # With the headers precompiled, GCC 12 inlines std::string further into the tests at -O3 and
  # reports false out-of-bounds copies inside it; the sanitizer build checks the real bounds.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${name} PRIVATE -Wno-stringop-overflow -Wno-stringop-overread
                                           -Wno-array-bounds)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUELT_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()

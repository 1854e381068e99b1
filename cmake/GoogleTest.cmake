# GoogleTest from Debian's googletest sources, built with the same toolchain as the tests.
set(HALYX_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${HALYX_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# The test code's optimisation (tests/CMakeLists.txt), GoogleTest's too: its one source is the
# longest step of a build, which every test program waits for.
set(HALYX_TEST_OPTIMIZE -O1)
foreach(t gtest gtest_main)
  if(TARGET ${t})
    target_compile_options(${t} PRIVATE -w ${HALYX_TEST_OPTIMIZE})
  endif()
endforeach()

# A test that hangs fails by name once its deadline has passed, instead of stopping the run.
# Generous: the slowest test takes a fraction of it on two cores.
set(HALYX_TEST_TIMEOUT 300 CACHE STRING "Seconds a test may run before ctest ends it as failed")

# One test program is one ctest entry.  Windows test programs run under Wine (the emulator of
# the toolchain file), with the environment that ./test prepares.  PROPERTIES may give a
# TIMEOUT of the test's own.
function(halyx_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest gtest_main)
  target_precompile_headers(${name} REUSE_FROM halyx_test_headers)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${HALYX_TEST_TIMEOUT} ${T_PROPERTIES})
endfunction()


# A test that is a bash script: the end-to-end tests run ./halyx and ./halyx-soc on the build of
# this folder, which HALYX_PRESET names to them (scripts/common.sh).  PROPERTIES as above.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(HALYX_PRESET windows-i686)
else()
  set(HALYX_PRESET windows)
endif()
function(halyx_add_script_test name script)
  cmake_parse_arguments(T "" "" "PROPERTIES" ${ARGN})
  add_test(NAME ${name} COMMAND bash ${script})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${HALYX_TEST_TIMEOUT} ENVIRONMENT HALYX_PRESET=${HALYX_PRESET}
                                          ${T_PROPERTIES})
endfunction()

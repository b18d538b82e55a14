# kes_add_gtest(NAME SOURCES a_test.cc ... LIBS lib ...)
# One test program per folder; each test case becomes a ctest test at test time.
function(kes_add_gtest name)
  if(NOT KES_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kes_testsupport GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    KES_TEST_PROG_DIR="${KES_PROG_DIR}"
    KES_TEST_SOURCES_DIR="${KES_SOURCES_DIR}"
    KES_TEST_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES ENVIRONMENT "KES_TEST_TMP=${CMAKE_BINARY_DIR}/tests/tmp")
endfunction()

# kes_add_program(NAME SOURCES ... LIBS ...): an executable of the program directory.
function(kes_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KES_PROG_DIR})
endfunction()

# kes_add_bench(NAME SOURCES ... LIBS ...)
function(kes_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE KES_TEST_PROG_DIR="${KES_PROG_DIR}"
    KES_TEST_SOURCES_DIR="${KES_SOURCES_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# kes_add_fuzzer(NAME SOURCES ... LIBS ...): a libFuzzer target (clang, KES_FUZZ=ON).
function(kes_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# kes_add_qt_gtest(NAME SOURCES a_test.cc ... LIBS lib ...): a window test program. Its main
# (tests/support/qt_test_main.cc) makes the QApplication, off-screen when there is no display.
function(kes_add_qt_gtest name)
  if(NOT KES_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  kes_add_gtest(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} kes_qt_testsupport)
endfunction()

# kes_add_screenshots(NAME SOURCES ... LIBS ...): a program that writes PNGs of windows into
# $KES_SCREENSHOT_DIR. `make screenshots` runs every one at scale 1 and at scale 2.
function(kes_add_screenshots name)
  if(NOT KES_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kes_qt_testsupport_shots)
  target_compile_definitions(${name} PRIVATE KES_TEST_PROG_DIR="${KES_PROG_DIR}"
    KES_TEST_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/shots)
endfunction()

# fl_add_test(NAME SOURCES... LIBS ...): a GoogleTest program registered with ctest.
# Test programs live in build/tests so that build/bin stays the program folder.
find_package(GTest REQUIRED)
include(GoogleTest)

function(fl_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} fl_testsupport GTest::gtest GTest::gmock GTest::gtest_main fl_warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${FL_TEST_DIR})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${FL_TEST_DIR}
    DISCOVERY_TIMEOUT 60)
endfunction()

include(GoogleTest)

# tarnwick_add_test(NAME SOURCES ... LIBS ...): a GoogleTest program run by ctest.
function(tarnwick_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TARNWICK_CORPUS_DIR="${TARNWICK_CORPUS_DIR}"
    TARNWICK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  tarnwick_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# tarnwick_add_qt_test(NAME SOURCES ... LIBS ...): a Qt Test program, run headless.
function(tarnwick_add_qt_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test)
  target_compile_definitions(${name} PRIVATE
    TARNWICK_CORPUS_DIR="${TARNWICK_CORPUS_DIR}"
    TARNWICK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  tarnwick_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

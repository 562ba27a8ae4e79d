find_package(GTest REQUIRED)
include(GoogleTest)

add_custom_target(tests)
add_custom_target(threaded-tests)

# tq_add_test_program(<name> <source>...)
#
# Builds tests/bin/<name>, a program that tests start or that runs them, away from the programs that ship.
function(tq_add_test_program name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/tests/bin")
endfunction()

# tq_add_test(<name> SOURCES <file>... [LIBRARIES <target>...] [DEPENDS <target>...]
#             [THREADED] [OWN_MAIN] [TIMEOUT <seconds>])
#
# Builds the GoogleTest program tests/bin/<name> and registers each of its cases as <name>.<case>.
# Outside the sanitizer builds the program also runs whole, as <name>.whole, so that a case which
# leaves something behind for the next one fails there.
#   DEPENDS   targets that the cases load or start at run time
#   THREADED  the cases also run under ThreadSanitizer
#   OWN_MAIN  the sources or libraries bring main()
#   SERIAL    the cases, and the whole program, run alone
function(tq_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "THREADED;OWN_MAIN;SERIAL" "TIMEOUT" "SOURCES;LIBRARIES;DEPENDS")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 180)
  endif()

  tq_add_test_program(${name} ${arg_SOURCES})
  # Test bodies compile several times as fast unoptimised; the code under test keeps its flags.
  target_compile_options(${name} PRIVATE -O0)
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} test_support GTest::gmock)
  if(NOT arg_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  if(arg_DEPENDS)
    add_dependencies(${name} ${arg_DEPENDS})
  endif()

  add_dependencies(tests ${name})
  set(properties TIMEOUT ${arg_TIMEOUT})
  if(arg_THREADED)
    add_dependencies(threaded-tests ${name})
    list(APPEND properties LABELS threaded)
  endif()
  # A program driven through the X server by key strokes keeps to its timing only on a quiet machine.
  if(arg_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${name}." NO_PRETTY_VALUES
                       DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES ${properties})

  # Each case runs once in its own process already; under the sanitizers a second, whole run would
  # double the longest part of CI for little more.
  if(NOT TESSACQ_SANITIZE)
    math(EXPR whole_timeout "${arg_TIMEOUT} * 4")
    add_test(NAME ${name}.whole COMMAND ${name} WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set_tests_properties(${name}.whole PROPERTIES ${properties} TIMEOUT ${whole_timeout})
    set_property(TEST ${name}.whole APPEND PROPERTY LABELS whole)
  endif()
endfunction()

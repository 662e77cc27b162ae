# dud2_add_test(NAME name SOURCES a.cpp ... [LIBS lib ...] [MESSAGING] [COST seconds])
# One Qt Test executable registered with CTest, run offscreen in the C locale.
# MESSAGING: the test calls the messaging library, which is loaded by name at run time, so it
# must be built before the test runs although nothing links it.
# COST: about how long the test runs, for a build folder that has not run the suite yet. CTest
# starts the dearest tests first, so that a long one does not begin last and keep the run going on
# one core; after a run it goes by the times it measured.
# The backend (sqlite or postgres) comes from DUD2_TEST_BACKEND in the caller's environment.
function(dud2_add_test)
  cmake_parse_arguments(ARG "MESSAGING" "NAME;COST" "SOURCES;LIBS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "dud2_add_test: unparsed arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE Qt6::Test test_support ${ARG_LIBS})
  target_precompile_headers(${ARG_NAME} REUSE_FROM test_support)
  if(ARG_MESSAGING)
    add_dependencies(${ARG_NAME} ruzoz2)
  endif()
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
  set_tests_properties(${ARG_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C;LANG=C"
    TIMEOUT 600)
  if(DEFINED ARG_COST)
    set_tests_properties(${ARG_NAME} PROPERTIES COST ${ARG_COST})
  endif()
endfunction()

# dud2_add_test(NAME name SOURCES a.cpp ... [LIBS lib ...])
# One Qt Test executable registered with CTest, run offscreen in the C locale.
# The backend (sqlite or postgres) comes from DUD2_TEST_BACKEND in the caller's environment.
function(dud2_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "dud2_add_test: unparsed arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE Qt6::Test test_support ${ARG_LIBS})
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
  set_tests_properties(${ARG_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C;LANG=C"
    TIMEOUT 600)
endfunction()

# `format` rewrites the tracked C++ sources with the committed .clang-format; `format-check` lists
# those that differ from it and fails. Both run scripts/format, which scripts/test also calls, so a
# developer's check and CI's are the same check.
function(dud2_add_format_targets)
  find_program(DUD2_CLANG_FORMAT clang-format)
  if(NOT DUD2_CLANG_FORMAT)
    message(STATUS "clang-format not found: no format targets (scripts/setup installs it)")
    return()
  endif()
  add_custom_target(format
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/format
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Formatting the sources with .clang-format" VERBATIM)
  add_custom_target(format-check
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/format --check
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Checking the sources against .clang-format" VERBATIM)
endfunction()

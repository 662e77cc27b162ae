# cmake -DDBTOOL=... -DCORE_PROBE=... -DCORE_CLOSURE=... -DFOLDER_CLOSURES=... -DWINDOW_FOLDERS=a;b;...
#       -DNUVIK=... -P checklayers.cmake
# Fails with every broken rule listed, not only the first.
cmake_minimum_required(VERSION 3.25)

set(failures "")
macro(fail text)
  string(APPEND failures "  ${text}\n")
endmacro()

# A program built on the core loads no Qt Widgets.
foreach(program IN ITEMS "${DBTOOL}" "${CORE_PROBE}")
  execute_process(COMMAND ldd "${program}" OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT libraries MATCHES "libQt6Core")
    fail("ldd could not read ${program}")
  elseif(libraries MATCHES "libQt6Widgets")
    fail("${program} loads Qt Widgets")
  endif()
endforeach()

# The core's link interface holds nothing with widgets.
file(STRINGS "${CORE_CLOSURE}" closure)
if(NOT "platform_base" IN_LIST closure)
  fail("the link closure of core in ${CORE_CLOSURE} is not complete")
endif()
foreach(item IN LISTS closure)
  if(item MATCHES "(^|::)Widgets$" OR item MATCHES "^(platform_ui|platform_desktop|core_windows)$")
    fail("core links ${item}")
  endif()
endforeach()

# A window folder links only the folders below it.
file(STRINGS "${FOLDER_CLOSURES}" folder_lines)
list(LENGTH folder_lines folder_count)
list(LENGTH WINDOW_FOLDERS expected_count)
if(NOT folder_count EQUAL expected_count)
  fail("the link closures of the window folders in ${FOLDER_CLOSURES} are not complete")
endif()
foreach(line IN LISTS folder_lines)
  string(REGEX REPLACE ":.*$" "" folder "${line}")
  string(REGEX REPLACE "^[^:]*:" "" links "${line}")
  string(REPLACE "," ";" links "${links}")
  list(FIND WINDOW_FOLDERS ${folder} own_place)
  foreach(link IN LISTS links)
    list(FIND WINDOW_FOLDERS ${link} place)
    if(place GREATER own_place)
      fail("${folder} links ${link}, a folder above it")
    endif()
  endforeach()
endforeach()

# Where no presenter is installed, a box gets its default answer and goes to stderr.
execute_process(COMMAND "${CORE_PROBE}" RESULT_VARIABLE status ERROR_VARIABLE shown OUTPUT_QUIET)
if(NOT status EQUAL 0)
  fail("the core probe ended with ${status}, not with the default answer No")
endif()
if(NOT shown MATCHES "message box without a presenter, default answer: ¿Continuar\\?\tPrueba\tQuestion\tYesNo\tNo")
  fail("the core probe's box was not written to stderr: ${shown}")
endif()

# Nuvik exports its own API and nothing else: no platform, core or database symbol.
execute_process(COMMAND nm -D --defined-only -C "${NUVIK}" OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT symbols MATCHES "nuvik::Nuvik::ShowAbout")
  fail("nm could not read the exports of ${NUVIK}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "^[0-9a-f]+ [A-Za-z] " "" symbol "${line}")
  if(symbol MATCHES "(^|[^a-z])(ui|vaduru|db)::")
    fail("Nuvik exports ${symbol}")
  elseif(NOT symbol MATCHES "^((vtable|typeinfo|typeinfo name) for |non-virtual thunk to )?nuvik::")
    fail("Nuvik exports ${symbol}, which is not its own")
  endif()
endforeach()

# It shares the seams of its host through platform_base instead of carrying copies of them.
execute_process(COMMAND nm -D --undefined-only -C "${NUVIK}" OUTPUT_VARIABLE imports)
if(NOT imports MATCHES "ui::modalWindowDriver\\(\\)")
  fail("Nuvik does not take the driver of modal windows from platform_base")
endif()

if(failures)
  message(FATAL_ERROR "The layers are broken:\n${failures}")
endif()
message(STATUS "Layers hold: no widgets under the core, only Nuvik's own API exported")

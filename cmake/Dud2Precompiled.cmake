# The Qt headers that nearly every source includes are parsed once per build, into one precompiled
# header for the product and one for the tests (which build with other definitions), and every
# C++ target reuses its header instead of parsing Qt again.
#
# GCC uses a precompiled header only in a compile that defines every macro the header was built
# with, the same way; macros added besides are fine where the header does not read them. So the
# product's holder defines no more than every product source does: the project's definitions and
# QtCore's. It takes the other Qt modules' include folders without their QT_*_LIB macros, which
# the headers below do not read. A target that could not use its header would be told by GCC's
# -Winvalid-pch, which -Werror makes an error rather than a silently slower build.

set(DUD2_PRODUCT_PRECOMPILED_HEADERS
    <QString> <QStringList> <QList> <QHash> <QVariant> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo>
    <QTimer> <QPointer> <QCoreApplication> <QApplication> <QWidget> <QDialog> <QLabel> <QPushButton>
    <QLineEdit> <QRadioButton> <QFrame> <QTreeView> <QKeyEvent> <QSqlQuery>)

# <QtTest> brings the whole of QtCore, which makes it the larger part of a test's compile.
set(DUD2_TEST_PRECOMPILED_HEADERS
    <QtTest> <QApplication> <QWidget> <QDialog> <QLabel> <QPushButton> <QLineEdit> <QTreeView>
    <QUdpSocket> <QSqlQuery>)

# The holder of the product's header: an object library of one empty source.
function(dud2_add_product_precompiled_headers)
  add_library(qt_precompiled OBJECT ${PROJECT_SOURCE_DIR}/cmake/precompiled.cpp)
  target_link_libraries(qt_precompiled PRIVATE Qt6::Core)
  foreach(module IN ITEMS Gui Widgets Sql Network)
    target_include_directories(qt_precompiled SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_precompile_headers(qt_precompiled PRIVATE ${DUD2_PRODUCT_PRECOMPILED_HEADERS})
endfunction()

# Every C++ target built in `directory` and below, except in the folders listed in `excluded`.
function(dud2_targets_below directory excluded result)
  set(found)
  if(NOT directory IN_LIST excluded)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        list(APPEND found ${target})
      endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
      dud2_targets_below(${subdirectory} "${excluded}" below)
      list(APPEND found ${below})
    endforeach()
  endif()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# Lets every product target reuse the product's header. The tests have their own; the
# benchmarks, built with the tests' definitions and on request, parse their headers. A target
# that includes no Qt says so with DISABLE_PRECOMPILE_HEADERS. Clang takes a header only in a
# compile of the same symbol visibility, so there a library that hides its symbols (Nuvik)
# parses its own headers.
function(dud2_reuse_product_precompiled_headers)
  dud2_targets_below(${PROJECT_SOURCE_DIR} "${PROJECT_SOURCE_DIR}/tests;${PROJECT_SOURCE_DIR}/bench" targets)
  foreach(target IN LISTS targets)
    get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND visibility)
      set(disabled ON)
    endif()
    if(NOT target STREQUAL qt_precompiled AND NOT disabled)
      target_precompile_headers(${target} REUSE_FROM qt_precompiled)
    endif()
  endforeach()
endfunction()

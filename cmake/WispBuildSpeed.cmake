# What makes a build fast without changing what it builds: a compiler cache, a fast linker,
# precompiled headers for the Qt-heavy targets. Each one is used only where it is installed.

# ccache, unless the caller chose a launcher. PCH files are only cacheable with these sloppiness
# settings; the base directory makes hits independent of where the tree was cloned.
option(WISP_CCACHE "Compile through ccache when it is installed" ON)
if(WISP_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(WISP_CCACHE_PROGRAM ccache)
  if(WISP_CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
            CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} ${WISP_CCACHE_PROGRAM})
  endif()
endif()

# mold or lld: linking the sanitized test executables with the default linker takes longer than
# compiling most of them.
option(WISP_FAST_LINKER "Link with mold or lld when installed" ON)
if(WISP_FAST_LINKER AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  find_program(WISP_MOLD mold)
  find_program(WISP_LLD NAMES ld.lld)
  if(WISP_MOLD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12.1)
    add_link_options(-fuse-ld=mold)
  elseif(WISP_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Unity builds: each target's sources compiled in batches, one compiler run per batch, so that Qt's,
# the JSON library's and GoogleTest's headers and templates are read and instantiated once per batch
# instead of once per file. On two cores this is most of a clean build. A file that cannot share a
# batch (two files' private helpers of the same name) is named in WISP_UNITY_EXCLUDED below.
option(WISP_UNITY "Compile each target's sources in batches" OFF)
set(WISP_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")
if(WISP_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${WISP_UNITY_BATCH_SIZE})
  # GCC warns about a type from an anonymous namespace inside another type when the code is not in
  # the main file (a header's types would differ per file). In a batch every source is an included
  # file, so coroutine frames holding a file's private types trip it without any header involved.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

# Precompiled headers for the Qt-heavy targets only: a light file loads a large compiled header more
# slowly than it parses its own few includes (client/links.cpp did), so the plain C++ libraries go
# without. A family is a set of headers that a library compiles once for its own sources; the tests
# of that library reuse one header compiled by a small host executable of the family, which links
# what the tests link: GCC refuses (and -Werror fails on) a header compiled with other code
# generation flags (-fPIC against -fPIE) or other values of the Qt module macros its headers test.
option(WISP_PCH "Precompile the Qt and test headers" ON)

set(WISP_PCH_STD <algorithm> <functional> <memory> <optional> <string> <string_view> <utility> <vector>)
set(WISP_PCH_QT_CORE <QObject> <QString> <QStringList> <QPointer> <QTimer> <QDateTime> <QUrl> <QVariant>)
set(WISP_PCH_client ${WISP_PCH_STD} ${WISP_PCH_QT_CORE} <QCoro/QCoroTask> <nlohmann/json.hpp>)
set(WISP_PCH_shell ${WISP_PCH_STD} ${WISP_PCH_QT_CORE} <QApplication> <QWidget> <QIcon>)
set(WISP_PCH_views ${WISP_PCH_client} <QApplication> <QWidget> <QLabel> <QPushButton> <QToolButton> <QLineEdit>
    <QHBoxLayout> <QVBoxLayout> <QFrame> <QPainter> <QPainterPath> <QEvent> <QKeyEvent> <QMouseEvent>
    <QStyle> <QAccessible>)
set(WISP_PCH_client_tests ${WISP_PCH_client} <gtest/gtest.h> <gmock/gmock.h> <QCoreApplication> <QTemporaryDir>)
set(WISP_PCH_views_tests ${WISP_PCH_views} <gtest/gtest.h> <QTest> <QSignalSpy>)

# wisp_precompile(target FAMILY): the library compiles the family's headers for its own sources.
function(wisp_precompile target family)
  if(WISP_PCH)
    target_precompile_headers(${target} PRIVATE ${WISP_PCH_${family}})
  endif()
endfunction()

# wisp_test_pch_host(FAMILY LIBS...): the executable whose compiled header the family's tests reuse.
# It links what the tests link, so that the Qt module macros the headers test are the same.
function(wisp_test_pch_host family)
  set(host wisp_pch_${family})
  if(NOT WISP_PCH OR TARGET ${host})
    return()
  endif()
  set(src ${CMAKE_CURRENT_BINARY_DIR}/${host}.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "int main() { return 0; }\n")
  add_executable(${host} ${src})
  target_link_libraries(${host} PRIVATE ${ARGN})
  set_target_properties(${host} PROPERTIES AUTOMOC OFF)
  target_precompile_headers(${host} PRIVATE ${WISP_PCH_${family}})
  wisp_apply_warnings(${host})
endfunction()

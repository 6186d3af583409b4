# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

# Included only with BUILD_TESTING: Qt Test is looked for by the caller then, not before.
#
# Every test carries labels, so that a part of the suite runs alone:
#   unit     no window: the generators, the codecs, the file services (ctest -L unit, seconds)
#   widget   real widgets on Qt's offscreen platform
#   xvfb     real dialogs and windows under an X server (xvfb-run)
#   slow     huge and hostile inputs, tens of seconds
#   package  the desktop entries, metainfo files and the Debian packages
#
# nc_add_qt_test(NAME <name> SOURCES <files...> LIBS <targets...> LABELS <labels...> [XVFB])
# One Qt Test executable and one CTest entry. Tests run on Qt's offscreen platform; XVFB ones
# run under a real X server so that real dialogs and window managers-free windows are drawn.
# On Windows every test runs on the system's own platform (cmake/NcWindows.cmake).
#
# nc_add_tool_test(NAME <name> TOOLS <programs...> LABELS <labels...> COMMAND <command...>)
# A test that runs tools of the machine (desktop-file-validate, lintian...). Without one of them
# the test is still listed and reports itself skipped with the name of what is missing, so a
# machine without it never passes in silence; scripts/deps.sh installs every one of them.
find_program(NC_XVFB_RUN xvfb-run)
# xvfb-run -a takes the first free display number; two started at once can take the same one,
# and the first to end closes the other's server. Tests under Xvfb therefore take turns.
set(NC_XVFB_LOCK xvfb)

function(nc_add_skipped_test name missing)
  set(reason "${name}: ${missing} is not installed (scripts/deps.sh installs it)")
  add_test(NAME ${name} COMMAND sh -c "echo '${reason}'; exit 77")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

# binutils' gold links a test in a quarter of the default linker's time; where there is none, the
# default linker does.
include(CheckLinkerFlag)
if(NOT WIN32)
  check_linker_flag(CXX -fuse-ld=gold NC_HAVE_GOLD)
endif()

# nc_test_executable(<target>): what every test executable shares. Test code is built once and
# run once: in RelWithDebInfo it is optimised less than the programs and libraries, which keep
# their flags.
function(nc_test_executable target)
  nc_strict_warnings(${target})
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-Og>)
  if(NC_HAVE_GOLD)
    target_link_options(${target} PRIVATE -fuse-ld=gold)
  endif()
endfunction()

# nc_share_qt_test_header(<first> <targets...>): Qt Test's header precompiled by <first> and
# reused by the others. They must be of one folder (Qt Test's macros name it), and <first> may
# define nothing that the others do not. Precompiling takes three times as long as reading the
# header, so this pays only in a folder of many tests. Not on Windows, where GCC on a Windows
# host can fail to map a precompiled header back in.
function(nc_share_qt_test_header first)
  if(WIN32)
    return()
  endif()
  target_precompile_headers(${first} PRIVATE <QTest>)
  foreach(target ${first} ${ARGN})
    if(NOT target STREQUAL first)
      target_precompile_headers(${target} REUSE_FROM ${first})
    endif()
    # The moc's file of a test is all but empty: reading the header would only slow it down.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endforeach()
endfunction()

function(nc_add_qt_test)
  cmake_parse_arguments(T "XVFB" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  nc_test_executable(${T_NAME})
  if(WIN32)
    nc_add_windows_test(${T_NAME} ${T_LABELS})
  elseif(T_XVFB)
    if(NC_XVFB_RUN)
      add_test(NAME ${T_NAME}
               COMMAND ${NC_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${T_NAME}>)
      set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb"
                           RESOURCE_LOCK ${NC_XVFB_LOCK})
    else()
      nc_add_skipped_test(${T_NAME} xvfb-run)
    endif()
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  # A home of its own: Qt's test mode keeps what the programs remember (the machine profiles,
  # the windows' places) under ~/.qttest, which tests running side by side would otherwise share.
  if(NOT WIN32)
    set(home ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}-home)
    file(MAKE_DIRECTORY ${home})
    set_property(TEST ${T_NAME} APPEND PROPERTY ENVIRONMENT "HOME=${home}")
  endif()
endfunction()

function(nc_add_tool_test)
  cmake_parse_arguments(T "" "NAME" "TOOLS;LABELS;COMMAND" ${ARGN})
  set(missing)
  foreach(tool ${T_TOOLS})
    string(MAKE_C_IDENTIFIER "NC_TOOL_${tool}" variable)
    find_program(${variable} ${tool})
    if(NOT ${variable})
      list(APPEND missing ${tool})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing " and " missing)
    nc_add_skipped_test(${T_NAME} "${missing}")
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_COMMAND})
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
endfunction()

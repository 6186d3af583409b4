# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

# The two programs for the desktop.
#
# nc_add_program(<name> WINDOW_SOURCES <files...> METAINFO <id>)
# The window in a library <name>_window (linked by the program and by its tests, which never
# recompile it), the program <name> from main.cpp and, with BUILD_TESTING, the tools that take
# the README's pictures (scripts/screenshot.sh): <name>_screenshot from screenshot.cpp, of the
# window, and <name>_holecheck_screenshot from holecheck_screenshot.cpp, of its check window.
# The folder holds <name>.desktop, <name>.1 (its manual page) and <id>.metainfo.xml.
#
# nc_install_program(<target> METAINFO <id>)
# Installs, in the install component <target> (one Debian package each, cmake/NcPackage.cmake):
# the executable in bin/, its desktop entry in share/applications, the AppStream metainfo file in
# share/metainfo, the manual page in share/man/man1, the icon both programs share as
# share/icons/hicolor/32x32/apps/<target>.png (the desktop entry says Icon=<target>), and the
# copyright file and changelog that Debian wants in share/doc/<target>. Tests check the entry and
# the metainfo file with desktop-file-validate and appstreamcli, warnings included.
#
# On Windows the program is a Windows program instead (cmake/NcWindows.cmake), its title and
# description taken from the desktop entry's Name and GenericName[ja].
include(GNUInstallDirs)
find_program(NC_GZIP gzip REQUIRED)

# <template> configured with @VARIABLES@ into <name>.gz of the current build folder, as Debian
# wants manual pages and changelogs: compressed, without a time stamp so that the package is
# reproducible. <path-variable> receives the path of the .gz file.
function(nc_configure_compressed template name path_variable)
  configure_file(${template} ${name} @ONLY)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND ${NC_GZIP} -9nc ${CMAKE_CURRENT_BINARY_DIR}/${name} > ${compressed}
                     DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${name} VERBATIM)
  file(RELATIVE_PATH target ${CMAKE_BINARY_DIR} ${compressed}) # tavrel/changelog.gz
  string(MAKE_C_IDENTIFIER ${target} target)
  add_custom_target(${target} ALL DEPENDS ${compressed})
  set(${path_variable} ${compressed} PARENT_SCOPE)
endfunction()

function(nc_install_program target)
  cmake_parse_arguments(P "" "METAINFO" "" ${ARGN})
  set(entry ${CMAKE_CURRENT_SOURCE_DIR}/${target}.desktop)
  set(metainfo ${CMAKE_CURRENT_SOURCE_DIR}/${P_METAINFO}.metainfo.xml)
  # Both name the project's version; the changelog also the package and its maintainer.
  nc_configure_compressed(${target}.1 ${target}.1 manual)
  set(PACKAGE ${target})
  nc_configure_compressed(${PROJECT_SOURCE_DIR}/packaging/changelog.in changelog changelog)

  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${target})
  install(FILES ${entry} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT ${target})
  install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT ${target})
  install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${target})
  install(FILES ${PROJECT_SOURCE_DIR}/shared/resources/nc.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME ${target}.png
          COMPONENT ${target})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${target} COMPONENT ${target})

  if(BUILD_TESTING)
    nc_add_tool_test(NAME ${target}_desktop_entry TOOLS desktop-file-validate LABELS package
                     COMMAND desktop-file-validate ${entry})
    nc_add_tool_test(NAME ${target}_metainfo TOOLS appstreamcli LABELS package
                     COMMAND appstreamcli validate --no-net --pedantic --explain ${metainfo})
    set_tests_properties(${target}_desktop_entry ${target}_metainfo PROPERTIES
                         FAIL_REGULAR_EXPRESSION "error|warning|E: |W: ")
  endif()
endfunction()

function(nc_add_program name)
  cmake_parse_arguments(P "" "METAINFO" "WINDOW_SOURCES" ${ARGN})
  add_library(${name}_window STATIC ${P_WINDOW_SOURCES})
  target_link_libraries(${name}_window PUBLIC dxfimport holecheck pattern shared nc transfer)
  nc_strict_warnings(${name}_window)

  set(programs ${name})
  add_executable(${name} main.cpp)
  if(BUILD_TESTING)
    foreach(tool screenshot holecheck_screenshot)
      add_executable(${name}_${tool} ${tool}.cpp)
      list(APPEND programs ${name}_${tool})
    endforeach()
  endif()
  foreach(program ${programs})
    target_link_libraries(${program} PRIVATE ${name}_window)
    nc_strict_warnings(${program})
  endforeach()

  if(WIN32)
    file(STRINGS ${name}.desktop title REGEX "^Name=")
    file(STRINGS ${name}.desktop description REGEX "^GenericName\\[ja\\]=")
    string(REGEX REPLACE "^[^=]*=" "" title "${title}")
    string(REGEX REPLACE "^[^=]*=" "" description "${description}")
    nc_windows_program(${name} TITLE "${title}" DESCRIPTION "${description}")
    nc_install_windows_program(${name})
  else()
    nc_install_program(${name} METAINFO ${P_METAINFO})
  endif()
endfunction()

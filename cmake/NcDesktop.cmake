# The two programs for the desktop.
#
# nc_add_program(<name> WINDOW_SOURCES <files...> DESKTOP_ENTRY <file.desktop>)
# The window in a library <name>_window (linked by the program and by its tests, which never
# recompile it), the program <name> from main.cpp, the tool <name>_screenshot from screenshot.cpp
# that takes the README's picture (scripts/screenshot.sh), and the install rules below.
#
# nc_install_program(<target> DESKTOP_ENTRY <file.desktop>)
# The executable in bin/, its desktop entry in share/applications and the icon both programs
# share as share/icons/hicolor/32x32/apps/<target>.png (the desktop entry says Icon=<target>).
# With desktop-file-validate installed, a test checks the entry and fails on its warnings too.
include(GNUInstallDirs)
find_program(NC_DESKTOP_FILE_VALIDATE desktop-file-validate)

function(nc_install_program target)
  cmake_parse_arguments(P "" "DESKTOP_ENTRY" "" ${ARGN})
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${P_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/shared/resources/nc.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME ${target}.png)
  if(BUILD_TESTING AND NC_DESKTOP_FILE_VALIDATE)
    add_test(NAME ${target}_desktop_entry
             COMMAND ${NC_DESKTOP_FILE_VALIDATE} ${CMAKE_CURRENT_SOURCE_DIR}/${P_DESKTOP_ENTRY})
    set_tests_properties(${target}_desktop_entry PROPERTIES FAIL_REGULAR_EXPRESSION "error|warning")
  endif()
endfunction()

function(nc_add_program name)
  cmake_parse_arguments(P "" "DESKTOP_ENTRY" "WINDOW_SOURCES" ${ARGN})
  add_library(${name}_window STATIC ${P_WINDOW_SOURCES})
  target_link_libraries(${name}_window PUBLIC shared nc)
  nc_strict_warnings(${name}_window)

  add_executable(${name} main.cpp)
  add_executable(${name}_screenshot screenshot.cpp)
  foreach(program ${name} ${name}_screenshot)
    target_link_libraries(${program} PRIVATE ${name}_window)
    nc_strict_warnings(${program})
  endforeach()

  nc_install_program(${name} DESKTOP_ENTRY ${P_DESKTOP_ENTRY})
endfunction()

# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

# The two programs as Windows programs, built with mingw-w64 or on Windows itself.
#
# nc_windows_program(<target> TITLE <name> DESCRIPTION <text>)
# Makes <target> a Windows program: no console window (WIN32_EXECUTABLE), and the resources of
# packaging/windows/program.rc.in: the icon, the manifest (per-monitor DPI awareness, common
# controls 6) and the version shown in the file's properties.
#
# nc_install_windows_program(<target>)
# Installs the program in the install component <target>, at the top of the installation
# folder. Everything it loads at run time is installed once, in the component windows_runtime:
# Qt's libraries, the compiler's runtime, Qt's Windows platform plugin, Qt's Japanese
# translations and a qt.conf that tells Qt to find them beside the program.
#
# NC_WINDOWS_DLL_DIRS: the folders of those libraries, for running tests from the build folder.
enable_language(RC)

set(nc_windows_folder ${PROJECT_SOURCE_DIR}/packaging/windows)

function(nc_windows_program target)
  cmake_parse_arguments(P "" "TITLE;DESCRIPTION" "" ${ARGN})
  set(NC_NAME ${target})
  set(NC_TITLE ${P_TITLE})
  set(NC_DESCRIPTION ${P_DESCRIPTION})
  set(NC_ICON ${nc_windows_folder}/nc.ico)
  set(NC_MANIFEST ${nc_windows_folder}/program.manifest)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${nc_windows_folder}/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${NC_ICON} ${NC_MANIFEST})
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()

# The compiler's own runtime libraries, which Qt's libraries link: where the compiler says, or
# beside the compiler (MSYS2 keeps them in its bin folder).
set(nc_compiler_runtime)
if(MINGW)
  get_filename_component(compiler_dir ${CMAKE_CXX_COMPILER} DIRECTORY)
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE printed OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(printed_dir "${printed}" DIRECTORY)
    string(MAKE_C_IDENTIFIER "NC_${dll}" variable)
    find_file(${variable} ${dll} HINTS ${printed_dir} ${compiler_dir} NO_DEFAULT_PATH
              NO_CMAKE_FIND_ROOT_PATH)
    if(NOT ${variable})
      message(FATAL_ERROR "${dll} is neither where ${CMAKE_CXX_COMPILER} says nor beside it")
    endif()
    list(APPEND nc_compiler_runtime ${${variable}})
  endforeach()
endif()

set(nc_qt_translations "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}")
find_file(NC_QTBASE_JA qtbase_ja.qm PATHS ${nc_qt_translations} NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT NC_QTBASE_JA)
  message(FATAL_ERROR "qtbase_ja.qm, Qt's Japanese translations, is not in ${nc_qt_translations}")
endif()

set(NC_WINDOWS_DLL_DIRS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
foreach(dll ${nc_compiler_runtime})
  get_filename_component(dir ${dll} DIRECTORY)
  list(APPEND NC_WINDOWS_DLL_DIRS ${dir})
endforeach()
list(REMOVE_DUPLICATES NC_WINDOWS_DLL_DIRS)

function(nc_install_windows_program target)
  install(TARGETS ${target} RUNTIME DESTINATION . COMPONENT ${target})
endfunction()

set(runtime COMPONENT windows_runtime)
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
              ${nc_compiler_runtime} DESTINATION . ${runtime})
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms ${runtime})
install(FILES ${NC_QTBASE_JA} ${nc_windows_folder}/qt.conf DESTINATION . ${runtime})

# A Qt Test executable as a CTest entry on Windows (nc_add_qt_test's labels follow the name).
# Window tests run on the system's platform: Qt's offscreen platform has no fonts there. Under
# wine (a cross build) it is given on the command line, because wine passes no variable
# beginning with QT_ to the program; unit tests have no window system to choose. The libraries
# are found through WINEPATH, and the tests take turns on the one display wine uses.
function(nc_add_windows_test test)
  set(arguments)
  if(NOT "unit" IN_LIST ARGN)
    set(arguments -platform windows)
  endif()
  if(CMAKE_CROSSCOMPILING)
    # What a Qt Test program writes to its standard output does not reach ctest through wine;
    # the program writes its log to a file, shown after it ends.
    set(log ${CMAKE_CURRENT_BINARY_DIR}/${test}.log)
    list(JOIN arguments " " arguments_text)
    add_test(NAME ${test}
             COMMAND sh -c "rm -f \"$2\"; \"$0\" \"$1\" ${arguments_text} -o \"$2\",txt; status=$?; \
cat \"$2\" 2>/dev/null; exit $status"
                     ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${test}> ${log})
    list(JOIN NC_WINDOWS_DLL_DIRS "\\;" dirs)
    set_property(TEST ${test} PROPERTY ENVIRONMENT "WINEPATH=${dirs}")
    set_property(TEST ${test} PROPERTY RESOURCE_LOCK ${NC_XVFB_LOCK})
  else()
    add_test(NAME ${test} COMMAND ${test} ${arguments})
    foreach(dir ${NC_WINDOWS_DLL_DIRS})
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
                   "PATH=path_list_prepend:${dir}")
    endforeach()
  endif()
endfunction()

# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

# The Windows installers, one per program: `cmake --build <build> --target installers` (or
# cpack --config CPackConfig-<program>.cmake) gives Tavrel-<version>-win64.exe and
# Quonix-<version>-win64.exe, 64-bit NSIS installers.
#
# Each installs its program with the libraries it loads (the components <program> and
# windows_runtime, cmake/NcWindows.cmake) into its own folder under Program Files, a Start-menu
# entry, an uninstaller registered with Windows, and "Open with" for .nc, .dnc and .txt files
# (packaging/windows/open-with.nsh). Installed side by side they share nothing, so either one
# can be removed alone. A silent install takes /S, and /D=<folder> as the last argument. The
# installer shows the GPL on its licence page; COPYING.txt (the GPL), COPYING.LESSER.txt (the
# LGPL, Qt's licence) and THIRD-PARTY-NOTICES.txt (what is whose, under which licence, where Qt's
# sources are, and the licences' texts) are installed beside the program.
set(nc_windows_folder ${PROJECT_SOURCE_DIR}/packaging/windows)

set(CPACK_GENERATOR NSIS)
# The values below hold quotes and line breaks that CPack must pass on as they are.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_VENDOR "NC Tools")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/COPYING)
set(CPACK_STRIP_FILES ON)
set(CPACK_MONOLITHIC_INSTALL ON)
set(CPACK_NSIS_DEFINES "Target amd64-unicode\n!include \"${nc_windows_folder}/open-with.nsh\"")
set(CPACK_NSIS_MUI_ICON ${nc_windows_folder}/nc.ico)
set(CPACK_NSIS_MUI_UNIICON ${nc_windows_folder}/nc.ico)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_CONTACT ${NC_PACKAGE_MAINTAINER})
include(CPack)

# Windows opens .txt files with a double click; COPYING alone it would not.
install(FILES ${PROJECT_SOURCE_DIR}/COPYING DESTINATION . RENAME COPYING.txt
        COMPONENT windows_runtime)
install(FILES ${nc_windows_folder}/COPYING.LESSER DESTINATION . RENAME COPYING.LESSER.txt
        COMPONENT windows_runtime)
# The notices end with the texts of the licences of the code inside Qt's libraries and the
# compiler's runtime, which most of those licences want beside the binaries;
# scripts/build-windows.sh leaves them beside the Qt it builds.
set(nc_licences ${QT6_INSTALL_PREFIX}/third-party-licences.txt)
if(NOT EXISTS ${nc_licences})
  message(FATAL_ERROR "${nc_licences} is missing: scripts/build-windows.sh --prebuilt makes it "
                      "(scripts/windows-licences.py) from Qt's sources and the compiler's runtime")
endif()
set(copyright ${PROJECT_SOURCE_DIR}/packaging/copyright)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${copyright} ${nc_licences})
file(READ ${copyright} notices)
file(READ ${nc_licences} licences)
file(WRITE ${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES.txt "${notices}\n${licences}")
install(FILES ${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES.txt DESTINATION . COMPONENT windows_runtime)

set(nc_windows_programs tavrel quonix)
set(titles Tavrel Quonix)
set(configs)
foreach(program title IN ZIP_LISTS nc_windows_programs titles)
  set(config ${CMAKE_BINARY_DIR}/CPackConfig-${program}.cmake)
  file(CONFIGURE OUTPUT ${config} @ONLY CONTENT [[
include("@CMAKE_BINARY_DIR@/CPackConfig.cmake")
set(CPACK_PACKAGE_NAME "@title@")
set(CPACK_PACKAGE_FILE_NAME "@title@-@PROJECT_VERSION@-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "@title@")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "@title@")
set(CPACK_NSIS_PACKAGE_NAME "@title@")
set(CPACK_NSIS_DISPLAY_NAME "@title@ @PROJECT_VERSION@")
set(CPACK_NSIS_INSTALLED_ICON_NAME "@program@.exe")
set(CPACK_PACKAGE_EXECUTABLES "@program@" "@title@")
set(CPACK_INSTALL_CMAKE_PROJECTS
    "@CMAKE_BINARY_DIR@;@PROJECT_NAME@;@program@;/"
    "@CMAKE_BINARY_DIR@;@PROJECT_NAME@;windows_runtime;/")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "!insertmacro NcOpenWithInstall @program@.exe @title@")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "!insertmacro NcOpenWithUninstall @program@.exe @title@")
]])
  list(APPEND configs COMMAND ${CMAKE_CPACK_COMMAND} --config ${config} -B ${CMAKE_BINARY_DIR})
endforeach()
add_custom_target(installers ${configs} DEPENDS ${nc_windows_programs} VERBATIM)

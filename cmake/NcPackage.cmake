# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

# Debian packages, one per program: cpack -G DEB in a build folder (a Release build for
# distribution) gives tavrel_<version>_<arch>.deb and quonix_<version>_<arch>.deb. On Windows the
# programs get installers instead (cmake/NcWindowsInstaller.cmake).
#
# Each package holds what nc_install_program (cmake/NcDesktop.cmake) installs for its program,
# the Debian copyright file and changelog included. The library dependencies come from the
# executable (dpkg-shlibdeps); the packages the programs load at run time without linking them
# are added by name: Qt's Japanese translations (the buttons of the message boxes and dialogs),
# the Japanese font the windows are designed for, and Qt's platform plugins (the X11 and
# Wayland connections).
if(WIN32)
  include(NcWindowsInstaller)
  return()
endif()

set(nc_runtime_depends "fonts-ipafont-gothic, qt6-translations-l10n, qt6-qpa-plugins")

set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL tavrel quonix)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${NC_PACKAGE_MAINTAINER})

# The first line is the synopsis; CPack indents the others as Debian's control file wants. An
# empty summary keeps CPack from putting the project's description in front of each package's.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_DEBIAN_TAVREL_PACKAGE_NAME tavrel)
set(CPACK_DEBIAN_TAVREL_PACKAGE_DEPENDS ${nc_runtime_depends})
set(CPACK_DEBIAN_TAVREL_DESCRIPTION "hole-machining NC program writer
Tavrel turns a list of hole positions, one per line such as X50.Y-30., and
the settings of one or two tools into the NC program (G and M codes) of a
canned cycle for a CNC drilling machine or machining centre: drilling,
drilling with dwell, peck drilling, tapping or boring. Several programs can
be linked into one and saved in code page 932 with CR LF line ends.")

set(CPACK_DEBIAN_QUONIX_PACKAGE_NAME quonix)
set(CPACK_DEBIAN_QUONIX_PACKAGE_DEPENDS ${nc_runtime_depends})
set(CPACK_DEBIAN_QUONIX_DESCRIPTION "center-drilling NC program writer
Quonix turns a list of hole positions, one per line such as X50.Y-30., and a
tool number into a fixed center-drilling (spot-drilling) NC program (G and M
codes) for a CNC drilling machine or machining centre, saved in code page 932
with CR LF line ends.")

include(CPack)

# The packages built from this build folder and checked as far as that goes without installing
# them. Not in a sanitized build, whose programs are no release.
if(BUILD_TESTING AND NOT NC_SANITIZE)
  set(packages ${CMAKE_BINARY_DIR}/packages)
  set(check ${PROJECT_SOURCE_DIR}/packaging/check-package.sh)
  set(cpack "'${CMAKE_CPACK_COMMAND}' -G DEB -B '${packages}'")
  string(APPEND cpack " --config '${CMAKE_BINARY_DIR}/CPackConfig.cmake'")
  nc_add_tool_test(NAME packages_build TOOLS dpkg-shlibdeps LABELS package
                   COMMAND sh -c "rm -rf '${packages}' && ${cpack}")
  set_tests_properties(packages_build PROPERTIES FIXTURES_SETUP nc_packages)
  nc_add_tool_test(NAME packages_lintian TOOLS lintian LABELS package
                   COMMAND sh -c "lintian --fail-on error --display-info '${packages}'/*.deb")
  set(tests packages_lintian)
  set(titles Tavrel Quonix)
  foreach(program title IN ZIP_LISTS CPACK_COMPONENTS_ALL titles)
    set(deb "'${packages}'/${program}_*.deb")
    set(list "'${PROJECT_SOURCE_DIR}/packaging/${program}.files'")
    nc_add_tool_test(NAME ${program}_package_files TOOLS dpkg-deb LABELS package
                     COMMAND sh -c "'${check}' files ${deb} ${list}")
    nc_add_tool_test(NAME ${program}_package_starts TOOLS xvfb-run xwininfo LABELS package xvfb
                     COMMAND sh -c "'${check}' starts ${deb} ${program} ${title}")
    list(APPEND tests ${program}_package_files ${program}_package_starts)
  endforeach()
  set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED nc_packages)
  set_tests_properties(tavrel_package_starts quonix_package_starts PROPERTIES
                       RESOURCE_LOCK ${NC_XVFB_LOCK})
endif()

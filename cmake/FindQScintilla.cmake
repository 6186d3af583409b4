# Finds QScintilla built for Qt 6 (Debian: libqscintilla2-qt6-dev).
#
# Gives the imported target QScintilla::QScintilla, with its headers as system headers, and
# QScintilla_FOUND, QScintilla_VERSION, QScintilla_INCLUDE_DIR, QScintilla_LIBRARY.
# Link Qt6::Widgets beside it: the library is built against it.
#
# On Windows QScintilla_LIBRARY is the import library and QScintilla_DLL the library itself; its
# headers then need QSCINTILLA_DLL defined, or they declare nothing as imported and the moc's
# signals are not found at run time.
find_path(QScintilla_INCLUDE_DIR Qsci/qsciscintilla.h PATH_SUFFIXES qt6)
find_library(QScintilla_LIBRARY NAMES qscintilla2_qt6)
if(WIN32)
  get_filename_component(qsci_lib_dir "${QScintilla_LIBRARY}" DIRECTORY)
  find_file(QScintilla_DLL qscintilla2_qt6.dll HINTS ${qsci_lib_dir} ${qsci_lib_dir}/../bin)
  list(APPEND qsci_required QScintilla_DLL)
endif()

if(QScintilla_INCLUDE_DIR AND EXISTS ${QScintilla_INCLUDE_DIR}/Qsci/qsciglobal.h)
  file(STRINGS ${QScintilla_INCLUDE_DIR}/Qsci/qsciglobal.h version_line
       REGEX "^#define QSCINTILLA_VERSION_STR +\"[^\"]+\"")
  string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" QScintilla_VERSION "${version_line}")
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(QScintilla REQUIRED_VARS QScintilla_LIBRARY QScintilla_INCLUDE_DIR
                                  ${qsci_required} VERSION_VAR QScintilla_VERSION)

if(QScintilla_FOUND AND NOT TARGET QScintilla::QScintilla)
  add_library(QScintilla::QScintilla UNKNOWN IMPORTED)
  set_target_properties(QScintilla::QScintilla PROPERTIES
                        IMPORTED_LOCATION ${QScintilla_LIBRARY}
                        INTERFACE_INCLUDE_DIRECTORIES ${QScintilla_INCLUDE_DIR})
  if(WIN32)
    set_target_properties(QScintilla::QScintilla PROPERTIES
                          INTERFACE_COMPILE_DEFINITIONS QSCINTILLA_DLL)
  endif()
endif()
mark_as_advanced(QScintilla_INCLUDE_DIR QScintilla_LIBRARY QScintilla_DLL)

# nc_add_qt_test(NAME <name> SOURCES <files...> LIBS <targets...> [XVFB])
# One Qt Test executable and one CTest entry. Tests run on Qt's offscreen platform; XVFB ones
# run under a real X server so that real dialogs and window managers-free windows are drawn.
function(nc_add_qt_test)
  cmake_parse_arguments(T "XVFB" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  nc_strict_warnings(${T_NAME})
  if(T_XVFB)
    add_test(NAME ${T_NAME}
             COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${T_NAME}>)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

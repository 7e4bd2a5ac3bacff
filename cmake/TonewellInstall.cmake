# What `cmake --install` lays out: the program in bin/, its run-time modules in
# lib/tonewell/, and the desktop entry, icon and AppStream metainfo under share/.

# The reverse-DNS id under which the desktop knows the program: the names of the desktop
# entry, icon and metainfo, and the window's desktop file name.
set(TONEWELL_APP_ID "org.tonewell.Tonewell")
set(TONEWELL_BIN_INSTALL_DIR "bin")
set(TONEWELL_MODULE_INSTALL_DIR "lib/tonewell")
# The program looks for its installed modules here, relative to its own folder.
file(RELATIVE_PATH TONEWELL_MODULE_DIR_FROM_BIN
  "/${TONEWELL_BIN_INSTALL_DIR}" "/${TONEWELL_MODULE_INSTALL_DIR}")

# A module the program loads at run time: built beside the program, installed into the
# module folder, and built whenever the program is. Every module goes through here, so
# declaring one is all it takes to have it installed.
#   tonewell_add_module(NAME SOURCES <files...> [LIBRARIES <targets...>])
# Further settings (definitions, include folders) follow on the target as usual.
function(tonewell_add_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
  add_library(${name} MODULE ${arg_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(${name} PRIVATE QT_NO_KEYWORDS)
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  add_dependencies(tonewell ${name})
  install(TARGETS ${name} LIBRARY DESTINATION ${TONEWELL_MODULE_INSTALL_DIR})
  set_property(GLOBAL APPEND PROPERTY TONEWELL_MODULES ${name})
endfunction()

function(tonewell_install_program)
  # Only the files that use them: a change recompiles nothing else.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/RuntimeModules.cpp
    PROPERTIES
    COMPILE_DEFINITIONS "TONEWELL_MODULE_DIR_FROM_BIN=\"${TONEWELL_MODULE_DIR_FROM_BIN}\"")
  set_source_files_properties(${CMAKE_SOURCE_DIR}/src/UI/AppIdentity.cpp
    PROPERTIES
    COMPILE_DEFINITIONS "TONEWELL_APP_ID=\"${TONEWELL_APP_ID}\"")
  install(TARGETS tonewell RUNTIME DESTINATION ${TONEWELL_BIN_INSTALL_DIR})
  install(FILES ${CMAKE_SOURCE_DIR}/assets/desktop/${TONEWELL_APP_ID}.desktop
    DESTINATION share/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/desktop/${TONEWELL_APP_ID}.svg
    DESTINATION share/icons/hicolor/scalable/apps)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/desktop/${TONEWELL_APP_ID}.metainfo.xml
    DESTINATION share/metainfo)
endfunction()

# Sources are found by folder so that new classes need no edit here. The UI library
# takes src/UI and every widgets/ folder; the core takes the rest, except main.cpp.

function(_tonewell_all_sources out)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.qrc)
  list(REMOVE_ITEM all ${CMAKE_SOURCE_DIR}/src/main.cpp)
  # The Qt Bluetooth central is a module of its own (see tonewell_qt_central_sources).
  list(FILTER all EXCLUDE REGEX "/src/bluetooth/qt_central/")
  # So is the camera over Qt Multimedia (see tonewell_qt_camera_sources).
  list(FILTER all EXCLUDE REGEX "/src/platform/qt_camera/")
  # And the QR codec (see tonewell_module_sources).
  list(FILTER all EXCLUDE REGEX "/src/platform/qr_codec/")
  # And the player and decoder over GStreamer, the tag reader and the online sources'
  # network and HTML halves.
  list(FILTER all EXCLUDE REGEX "/src/audio/gst/")
  list(FILTER all EXCLUDE REGEX "/src/audio/media_library/taglib/")
  list(FILTER all EXCLUDE REGEX "/src/audio/online_sources/web/")
  # And the online sources (see tonewell_online in the top CMakeLists.txt).
  list(FILTER all EXCLUDE REGEX "/src/audio/online_sources/")
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# The sources of a module's own folder, given relative to the repository.
function(tonewell_module_sources dir out)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# The camera over Qt Multimedia, built as the module the program loads when a QR scan
# starts: the library and what it pulls in would otherwise load before main.
function(tonewell_qt_camera_sources out)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/platform/qt_camera/*.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/qt_camera/*.h)
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# The central over Qt Bluetooth, built as the module the program loads when Bluetooth
# starts.
function(tonewell_qt_central_sources out)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/bluetooth/qt_central/*.cpp
    ${CMAKE_SOURCE_DIR}/src/bluetooth/qt_central/*.h)
  set(${out} ${all} PARENT_SCOPE)
endfunction()

function(_tonewell_is_ui path out)
  if(path MATCHES "/src/UI/" OR path MATCHES "/widgets/")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(tonewell_collect_core_sources out)
  _tonewell_all_sources(all)
  set(result "")
  foreach(f IN LISTS all)
    _tonewell_is_ui(${f} ui)
    if(NOT ui)
      list(APPEND result ${f})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(tonewell_collect_ui_sources out)
  _tonewell_all_sources(all)
  set(result "")
  foreach(f IN LISTS all)
    _tonewell_is_ui(${f} ui)
    if(ui)
      list(APPEND result ${f})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# CMake 3.25 with Ninja reruns AUTOMOC only when a file it already knew changes, so a
# new Q_OBJECT header picked up by the glob would never be moc'ed. When the source list
# of a target changes, drop its autogen timestamp so the next build rescans.
function(tonewell_rescan_automoc_on_new_files target sources)
  list(SORT sources)
  string(SHA1 hash "${sources}")
  set(stamp ${CMAKE_BINARY_DIR}/CMakeFiles/${target}_sources.sha1)
  set(old "")
  if(EXISTS ${stamp})
    file(READ ${stamp} old)
  endif()
  if(NOT old STREQUAL hash)
    file(REMOVE ${CMAKE_BINARY_DIR}/${target}_autogen/timestamp
                ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    file(WRITE ${stamp} ${hash})
  endif()
endfunction()

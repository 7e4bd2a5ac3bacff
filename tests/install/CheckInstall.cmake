# Installs the build into an empty folder and checks what a desktop and a packager see
# there: the program, every run-time module in the module folder, and a desktop entry,
# icon and metainfo that the desktop's own validators accept.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -DMODULES=a.so,b.so -P CheckInstall.cmake

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()

set(expected
  "bin/tonewell"
  "share/applications/${APP_ID}.desktop"
  "share/icons/hicolor/scalable/apps/${APP_ID}.svg"
  "share/metainfo/${APP_ID}.metainfo.xml")
string(REPLACE "," ";" MODULES "${MODULES}")
foreach(module IN LISTS MODULES)
  list(APPEND expected "lib/tonewell/${module}")
endforeach()
foreach(f IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
# Modules are loaded from the module folder only; one left beside the program would
# hide a broken lookup.
file(GLOB stray "${PREFIX}/bin/*.so")
if(stray)
  message(FATAL_ERROR "modules installed beside the program: ${stray}")
endif()

execute_process(COMMAND desktop-file-validate "${PREFIX}/share/applications/${APP_ID}.desktop"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${rc} ${out}")
endif()
execute_process(COMMAND appstreamcli validate --no-net
  "${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate: ${rc} ${out}")
endif()
file(REMOVE_RECURSE "${PREFIX}")

# Fails when the program links a library that only some pages need: GStreamer, TagLib,
# gumbo and Qt Network live in run-time modules, loaded when first needed, so that they
# cost nothing before the first frame.
#   cmake -DPROGRAM=... -P CheckProgramLibraries.cmake

execute_process(COMMAND ldd "${PROGRAM}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed (${rc}): ${err}")
endif()
set(found "")
foreach(pattern "libgst[^ ]*" "libtag[.][^ ]*" "libtag_c[^ ]*" "libgumbo[^ ]*" "libQt6Network[^ ]*")
  string(REGEX MATCHALL "${pattern}" hits "${out}")
  list(APPEND found ${hits})
endforeach()
if(found)
  list(REMOVE_DUPLICATES found)
  message(FATAL_ERROR "the program links what belongs in a module: ${found}")
endif()

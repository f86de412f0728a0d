cmake_minimum_required(VERSION 3.25)
# Installs the build into PREFIX and checks what a desktop and an author need: the programs, the
# tag list beside Letterwright, desktop entries that start the installed programs and name defined
# file types and installed icons, the file types, and a demo folder the installed renderer draws.
# Run as: cmake -DBUILD=<build> -DPREFIX=<scratch> -DBINDIR=bin -DDATADIR=share -DLAYERWRIGHT=0|1
#         -P CheckInstall.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${_rc}):\n${_out}")
endif()

set(_bin "${PREFIX}/${BINDIR}")
set(_share "${PREFIX}/${DATADIR}")
set(_icons "${_share}/icons/hicolor/scalable")
set(_programs letterwright tailstamp layerwright-render letterwright-render layerwright-check layerwright-play)
set(_entries letterwright)
if(LAYERWRIGHT)
  list(APPEND _programs layerwright)
  list(APPEND _entries layerwright)
endif()

set(_faults "")
macro(fault text)
  string(APPEND _faults "${text}\n")
endmacro()

foreach(p IN LISTS _programs)
  if(NOT EXISTS "${_bin}/${p}" OR IS_DIRECTORY "${_bin}/${p}")
    fault("program missing: ${BINDIR}/${p}")
  endif()
endforeach()
foreach(f "${_bin}/scrbTag.ini" "${_share}/quillmere/demo/Scenario/Sample/Summary.wsm")
  if(NOT EXISTS "${f}")
    fault("file missing: ${f}")
  endif()
endforeach()

# Every file type the entries name must be defined, with both letter cases of its extension.
set(_mime "${_share}/mime/packages/quillmere.xml")
if(NOT EXISTS "${_mime}")
  fault("MIME package missing: ${_mime}")
else()
  file(READ "${_mime}" _xml)
endif()
foreach(pair "application/x-quillmere-composition|lyr1" "application/x-quillmere-template|tlyr"
             "application/x-quillmere-tagged-text|scrb")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 type)
  list(GET pair 1 ext)
  if(NOT _xml MATCHES "<mime-type type=\"${type}\">")
    fault("MIME type not defined: ${type}")
  endif()
  string(TOUPPER "${ext}" EXT)
  foreach(pattern "*.${ext}" "*.${EXT}")
    if(NOT _xml MATCHES "<glob pattern=\"\\${pattern}\"/>")
      fault("no glob ${pattern} for ${type}")
    endif()
  endforeach()
  string(REPLACE "/" "-" icon "${type}")
  if(NOT EXISTS "${_icons}/mimetypes/${icon}.svg")
    fault("file type icon missing: ${icon}.svg")
  endif()
endforeach()

foreach(e IN LISTS _entries)
  set(_entry "${_share}/applications/${e}.desktop")
  if(NOT EXISTS "${_entry}")
    fault("desktop entry missing: ${_entry}")
    continue()
  endif()
  file(STRINGS "${_entry}" _exec REGEX "^Exec=")
  if(NOT _exec STREQUAL "Exec=\"${_bin}/${e}\" %f")
    fault("${e}.desktop starts '${_exec}', not the installed program with a file")
  endif()
  file(STRINGS "${_entry}" _icon REGEX "^Icon=")
  string(REPLACE "Icon=" "" _icon "${_icon}")
  if(NOT EXISTS "${_icons}/apps/${_icon}.svg")
    fault("${e}.desktop names the icon '${_icon}', which is not installed")
  endif()
  file(STRINGS "${_entry}" _types REGEX "^MimeType=")
  string(REGEX MATCHALL "[a-z]+/[-a-z0-9.+]+" _types "${_types}")
  if(_types STREQUAL "")
    fault("${e}.desktop lists no file type")
  endif()
  foreach(t IN LISTS _types)
    if(NOT _xml MATCHES "<mime-type type=\"${t}\">")
      fault("${e}.desktop lists ${t}, which the MIME package does not define")
    endif()
  endforeach()
endforeach()

# The installed renderer draws the installed demo scene from the installed engine folder.
set(_demo "${_share}/quillmere/demo")
execute_process(COMMAND "${_bin}/layerwright-render" --engine-dir "${_demo}"
  "${_demo}/Scenario/Sample/scene.lyr1" "${PREFIX}/scene.png"
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(NOT _rc EQUAL 0 OR NOT EXISTS "${PREFIX}/scene.png")
  fault("the installed layerwright-render did not draw the installed demo scene (${_rc}): ${_out}")
endif()

# The installed Layerwright starts as its desktop entry starts it, with a composition as its
# argument, shows it and ends (--exit-when-shown); a file it could not open would wait on a box.
if(LAYERWRIGHT)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
    "${_bin}/layerwright" --exit-when-shown "${_demo}/Scenario/Sample/scene.lyr1"
    TIMEOUT 60 RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(NOT _rc EQUAL 0)
    fault("the installed layerwright did not start with the demo scene (${_rc}): ${_out}")
  endif()
endif()

if(_faults)
  message(FATAL_ERROR "Install faults in ${PREFIX}:\n${_faults}")
endif()
message(STATUS "Install: programs, entries, file types, icons and demo in place")

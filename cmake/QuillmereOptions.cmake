# Settings every target of ours shares: warnings, the explicit-conversion rules for Qt strings,
# and the sanitizer switches. Applied through the interface target qm_options.
add_library(qm_options INTERFACE)
target_compile_definitions(qm_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_FOREACH)
target_compile_options(qm_options INTERFACE -Wall -Wextra)
if(QM_WERROR)
  target_compile_options(qm_options INTERFACE -Werror)
endif()
if(QM_SANITIZE)
  set(_qm_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(qm_options INTERFACE ${_qm_san})
  target_link_options(qm_options INTERFACE ${_qm_san})
  target_compile_definitions(qm_options INTERFACE QM_SANITIZED=1)
endif()

if(QM_TSAN)
  # ThreadSanitizer over our code (Qt and the system libraries are not instrumented; see
  # tests/tsan.supp for what that asks of the run).
  set(_qm_tsan -fsanitize=thread -fno-omit-frame-pointer)
  target_compile_options(qm_options INTERFACE ${_qm_tsan})
  target_link_options(qm_options INTERFACE ${_qm_tsan})
  target_compile_definitions(qm_options INTERFACE QM_SANITIZED=1)
endif()

# qm_add_library(name DEPS ... SOURCES ...): one layer of src/, includes rooted at src/.
function(qm_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  list(FILTER ARG_SOURCES INCLUDE REGEX "\\.cpp$")
  if(NOT ARG_SOURCES)
    # A layer that holds only headers so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE qm_options ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC qm_options ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

if(QM_FUZZ)
  # Instrument every library for coverage so the fuzzers see into the parsers they drive.
  target_compile_options(qm_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(qm_options INTERFACE -fsanitize=address,undefined)
endif()

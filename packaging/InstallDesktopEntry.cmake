# Runs at install time: writes a desktop entry whose Exec names the program by its installed path,
# which is known only then (cmake --install --prefix), so that the entry works without the
# program's folder on PATH. Set before including: QM_ENTRY_TEMPLATE, QM_ENTRY_PROGRAM,
# QM_ENTRY_BINDIR, QM_ENTRY_DATADIR, QM_ENTRY_WORK (a scratch folder).
if(IS_ABSOLUTE "${QM_ENTRY_BINDIR}")
  set(_path "${QM_ENTRY_BINDIR}/${QM_ENTRY_PROGRAM}")
else()
  set(_path "${CMAKE_INSTALL_PREFIX}/${QM_ENTRY_BINDIR}/${QM_ENTRY_PROGRAM}")
endif()

# Exec: a path with characters the desktop's argument splitting treats specially is quoted, with
# " ` $ \ escaped inside the quotes and % doubled; then the key's own escaping doubles each \.
string(REPLACE "%" "%%" _exec "${_path}")
if(_exec MATCHES "[^A-Za-z0-9_./+-]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" _exec "${_exec}")
  set(_exec "\"${_exec}\"")
endif()
string(REPLACE "\\" "\\\\" QM_EXEC "${_exec}")
string(REPLACE "\\" "\\\\" QM_TRYEXEC "${_path}")

set(_entry "${QM_ENTRY_WORK}/${QM_ENTRY_PROGRAM}.desktop")
configure_file("${QM_ENTRY_TEMPLATE}" "${_entry}" @ONLY)
file(INSTALL "${_entry}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${QM_ENTRY_DATADIR}/applications")

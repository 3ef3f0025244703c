# Run by `cmake --install` (and by CPack): writes the launcher entry with an Exec line naming the
# program where this install puts it, so a prefix chosen only at install time (`--prefix`) is
# honoured too. The prefix need not be on PATH; the path is quoted as desktop entries quote
# arguments, so spaces, quotes and non-ASCII letters in it still work. DESTDIR is not part of it.
# Set by the install rules: KELVO_APP_ID, KELVO_PRODUCT_NAME, KELVO_DESKTOP_TEMPLATE,
# KELVO_BINDIR, KELVO_DATADIR, KELVO_STAGING.

if(IS_ABSOLUTE "${KELVO_BINDIR}")
  set(exec_path "${KELVO_BINDIR}/kelvo")
else()
  set(exec_path "${CMAKE_INSTALL_PREFIX}/${KELVO_BINDIR}/kelvo")
endif()
# Inside a quoted argument \ " ` $ take a backslash, and the entry's string value doubles every
# backslash once more; % is the field-code character.
string(REPLACE "\\" "\\\\\\\\" exec_path "${exec_path}")
foreach(reserved "\"" "`" "$")
  string(REPLACE "${reserved}" "\\\\${reserved}" exec_path "${exec_path}")
endforeach()
string(REPLACE "%" "%%" exec_path "${exec_path}")
set(KELVO_DESKTOP_EXEC "\"${exec_path}\"")

set(entry "${KELVO_STAGING}/${KELVO_APP_ID}.desktop")
configure_file("${KELVO_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
if(IS_ABSOLUTE "${KELVO_DATADIR}")
  set(applications "${KELVO_DATADIR}/applications")
else()
  set(applications "${CMAKE_INSTALL_PREFIX}/${KELVO_DATADIR}/applications")
endif()
file(INSTALL "${entry}" DESTINATION "${applications}")

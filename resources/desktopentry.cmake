# Writes the desktop entry that starts PROGRAM, an absolute path or the
# plain name of a command on the PATH, to OUTPUT.
# Used by scripts/install and by cmake --install:
#   cmake -DPROGRAM=/path/to/tesvorclock -DOUTPUT=entry.desktop -P desktopentry.cmake
if(PROGRAM MATCHES "^[A-Za-z0-9_.-]+$")
    # Nothing to quote in such a name.
    set(EXEC "${PROGRAM}")
    configure_file(${CMAKE_CURRENT_LIST_DIR}/org.example.tesvorclock.desktop.in "${OUTPUT}" @ONLY)
    return()
endif()
if(NOT IS_ABSOLUTE "${PROGRAM}" OR "${PROGRAM}" MATCHES "[\n\r\t]")
    message(FATAL_ERROR "desktopentry: '${PROGRAM}' is no absolute path on one line")
endif()

# Exec holds the path as one quoted argument: inside the quotes \ " ` and $
# take a backslash, % is doubled, and the entry's string escapes double
# every backslash once more.
set(EXEC "${PROGRAM}")
foreach(character "\\" "\"" "`" "$")
    string(REPLACE "${character}" "\\${character}" EXEC "${EXEC}")
endforeach()
string(REPLACE "%" "%%" EXEC "\"${EXEC}\"")
string(REPLACE "\\" "\\\\" EXEC "${EXEC}")

configure_file(${CMAKE_CURRENT_LIST_DIR}/org.example.tesvorclock.desktop.in "${OUTPUT}" @ONLY)

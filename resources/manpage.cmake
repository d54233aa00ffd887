# The manual page, made by help2man from the program's own --help and
# --version, so that the two say the same; the files, the environment and
# the exit statuses come from tesvorclock.h2m.
find_program(HELP2MAN help2man REQUIRED)
set(manpage ${CMAKE_CURRENT_BINARY_DIR}/tesvorclock.1)
add_custom_command(
    OUTPUT ${manpage}
    COMMAND ${HELP2MAN} --no-info --section=1 --name=desk\ clock\ with\ a\ reminder
            --include=${CMAKE_CURRENT_SOURCE_DIR}/resources/tesvorclock.h2m --output=${manpage}
            $<TARGET_FILE:tesvorclock>
    DEPENDS tesvorclock ${CMAKE_CURRENT_SOURCE_DIR}/resources/tesvorclock.h2m
    COMMENT "Writing the manual page from --help"
    VERBATIM)
add_custom_target(manpage ALL DEPENDS ${manpage})
install(FILES ${manpage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

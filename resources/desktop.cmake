# The program as a desktop application: its menu entry, the clock picture as
# its icon in the hicolor theme and its AppStream metadata. scripts/install
# puts them into the user's folders; cmake --install puts them into a prefix.
include(GNUInstallDirs)
set(TESVOR_PROGRAM_DIR "${CMAKE_INSTALL_LIBEXECDIR}/tesvorclock" CACHE STRING
    "Folder of the installed program, relative to the prefix; pref.ini goes beside the program")
set(app_id org.example.tesvorclock)
# A distribution's package names the command on the PATH in its menu entry,
# as its policy asks; other installs name the program by its absolute path,
# which works whatever the PATH.
option(TESVOR_ENTRY_FROM_PATH "The menu entry runs tesvorclock from the PATH" OFF)
set(entry_command "")
if(TESVOR_ENTRY_FROM_PATH)
    set(entry_command tesvorclock)
endif()

# The icon sizes of the theme, each an enlargement of the 16 or 32 pixel
# drawing by a whole factor.
file(GLOB clock_drawings ${CMAKE_CURRENT_SOURCE_DIR}/resources/xpm/clock-*.xpm)
set(desktop_icons)
foreach(size 16 32 48 64 128)
    set(icon ${CMAKE_CURRENT_BINARY_DIR}/icons/tesvorclock-${size}.png)
    add_custom_command(
        OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons
        COMMAND makeico --png ${size} ${icon} ${clock_drawings}
        DEPENDS makeico ${clock_drawings}
        COMMENT "Drawing the ${size} pixel application icon"
        VERBATIM)
    list(APPEND desktop_icons ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME tesvorclock.png)
endforeach()
add_custom_target(desktopicons ALL DEPENDS ${desktop_icons})

install(TARGETS tesvorclock DESTINATION ${TESVOR_PROGRAM_DIR})
# The entry names the program by its absolute path, known once the prefix
# is, or by its command's name. It is written straight to its destination,
# so the build tree stays as it was (it may be read-only, or another user's
# under sudo).
install(CODE "
    set(program_dir [[${TESVOR_PROGRAM_DIR}]])
    set(entry_dir [[${CMAKE_INSTALL_DATADIR}/applications]])
    cmake_path(ABSOLUTE_PATH program_dir BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\")
    cmake_path(ABSOLUTE_PATH entry_dir BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\")
    set(PROGRAM [[${entry_command}]])
    if(PROGRAM STREQUAL \"\")
        set(PROGRAM \"\${program_dir}/tesvorclock\")
    endif()
    set(entry \"\${entry_dir}/${app_id}.desktop\")
    set(OUTPUT \"\$ENV{DESTDIR}\${entry}\")
    message(STATUS \"Installing: \${OUTPUT}\")
    include([[${CMAKE_CURRENT_SOURCE_DIR}/resources/desktopentry.cmake]])
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${entry}\")
")
install(FILES resources/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The colours every user starts with, an administrator's to change: a
# configuration file, linked from beside the program, where the program
# reads it. Users who may not write there keep their own (see README.md).
# Its folder is known once the prefix is: /etc for /usr, PREFIX/etc else,
# unless an absolute folder was configured (as Debian's tools do).
# The command on the PATH is a link to the program, which finds pref.ini
# beside itself.
install(CODE "
    set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
    set(destination \"\$ENV{DESTDIR}\")
    set(program_dir [[${TESVOR_PROGRAM_DIR}]])
    cmake_path(ABSOLUTE_PATH program_dir BASE_DIRECTORY \"\${prefix}\")
    set(config_dir [[${CMAKE_INSTALL_SYSCONFDIR}]])
    if(NOT IS_ABSOLUTE \"\${config_dir}\")
        if(prefix STREQUAL \"/usr\")
            set(config_dir /etc)
        else()
            set(config_dir \"\${prefix}/\${config_dir}\")
        endif()
    endif()
    set(shared \"\${config_dir}/tesvorclock/pref.ini\")
    # file(INSTALL) puts DESTDIR before the folder itself.
    file(INSTALL [[${CMAKE_CURRENT_SOURCE_DIR}/resources/pref.ini]] DESTINATION \"\${config_dir}/tesvorclock\")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${shared}\")
    message(STATUS \"Installing: \${destination}\${program_dir}/pref.ini -> \${shared}\")
    file(CREATE_LINK \"\${shared}\" \"\${destination}\${program_dir}/pref.ini\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${program_dir}/pref.ini\")
    set(bin_dir [[${CMAKE_INSTALL_BINDIR}]])
    cmake_path(ABSOLUTE_PATH bin_dir BASE_DIRECTORY \"\${prefix}\")
    file(RELATIVE_PATH target \"\${bin_dir}\" \"\${program_dir}/tesvorclock\")
    file(MAKE_DIRECTORY \"\${destination}\${bin_dir}\")
    message(STATUS \"Installing: \${destination}\${bin_dir}/tesvorclock -> \${target}\")
    file(CREATE_LINK \"\${target}\" \"\${destination}\${bin_dir}/tesvorclock\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${bin_dir}/tesvorclock\")
")

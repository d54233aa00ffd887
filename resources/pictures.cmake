# Each picture is drawn as XPM text, 32 x 32 and where needed 16 x 16, and
# packed into an .ico that the executable carries as a Qt resource.
tesvor_folder_library(tesvor_pictures resources resources/pictures.cpp)
target_link_libraries(tesvor_pictures PUBLIC Qt6::Gui)

add_executable(makeico resources/makeico.cpp)
target_link_libraries(makeico PRIVATE Qt6::Gui)

set(picture_names clock stop go reset cancel memo alarmclock help about)
set(picture_files)
foreach(name IN LISTS picture_names)
    file(GLOB drawings ${CMAKE_CURRENT_SOURCE_DIR}/resources/xpm/${name}-*.xpm)
    list(SORT drawings ORDER DESCENDING)
    set(icon ${CMAKE_CURRENT_BINARY_DIR}/pictures/${name}.ico)
    add_custom_command(
        OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/pictures
        COMMAND makeico ${icon} ${drawings}
        DEPENDS makeico ${drawings}
        COMMENT "Packing ${name}.ico"
        VERBATIM)
    list(APPEND picture_files ${icon})
endforeach()

set_source_files_properties(${picture_files} PROPERTIES GENERATED TRUE)
qt_add_resources(tesvor_pictures pictures
    PREFIX /pictures
    BASE ${CMAKE_CURRENT_BINARY_DIR}/pictures
    FILES ${picture_files})

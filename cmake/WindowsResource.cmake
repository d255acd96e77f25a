# The version information (and, for the window, the icon) that Explorer shows for a program.
# orvex_windows_resource(<target> DESCRIPTION <text> [ICON]): ICON embeds the program's icon,
# made from the committed PNGs with icoutils' icotool.
function(orvex_windows_resource target)
    if(NOT WIN32)
        return()
    endif()
    cmake_parse_arguments(R "ICON" "DESCRIPTION" "" ${ARGN})
    set(ORVEX_RC_DESCRIPTION "${R_DESCRIPTION}")
    set(ORVEX_RC_NAME "${target}")
    set(ORVEX_RC_VERSION_COMMAS
        "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    set(ORVEX_RC_ICON_LINE "")
    if(R_ICON)
        set(icon ${CMAKE_CURRENT_BINARY_DIR}/${target}.ico)
        orvex_make_ico(${icon})
        # windres reads the file when it compiles the resource.
        set(ORVEX_RC_ICON_LINE "1 ICON \"${icon}\"")
        set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${icon})
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
endfunction()

# The icon at the sizes Windows asks for: 16 to 48 as bitmaps, 256 stored as PNG, as Windows
# Vista and later read it.
function(orvex_make_ico output)
    find_program(ORVEX_ICOTOOL icotool REQUIRED)
    set(icons ${PROJECT_SOURCE_DIR}/data/icons/hicolor)
    set(small ${icons}/16x16/apps/orvex-config.png ${icons}/32x32/apps/orvex-config.png
              ${icons}/48x48/apps/orvex-config.png)
    set(large ${icons}/256x256/apps/orvex-config.png)
    add_custom_command(OUTPUT ${output}
                       COMMAND ${ORVEX_ICOTOOL} -c -o ${output} ${small} -r ${large}
                       DEPENDS ${small} ${large}
                       COMMENT "Making the program icon")
endfunction()

# The Windows zip and installer. Both hold one folder that runs where it is unpacked: the two
# programs, the Qt and compiler DLLs they load (found by walking their imports), the Qt plugins
# that Qt loads by name, the DejaVu Sans faces in fonts, LICENSE.txt and README.txt, every binary
# stripped.
# cpack --preset windows leaves them in build/windows/packages.
if(NOT WIN32)
    return()
endif()

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
find_program(ORVEX_MINGW_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
find_program(ORVEX_MINGW_STRIP x86_64-w64-mingw32-strip REQUIRED)

# Qt's DLLs are in its prefix's bin, the compiler's beside its libraries.
orvex_mingw_runtime_dirs(runtime_dirs)

# Text files as Windows editors expect them, with CRLF line ends.
function(orvex_windows_text input output)
    file(READ ${input} text)
    file(CONFIGURE OUTPUT ${output} CONTENT "${text}" @ONLY NEWLINE_STYLE CRLF)
endfunction()
set(ORVEX_VERSION ${PROJECT_VERSION})
set(text_dir ${CMAKE_BINARY_DIR}/windows-text)
orvex_windows_text(${PROJECT_SOURCE_DIR}/LICENSE ${text_dir}/LICENSE.txt)
orvex_windows_text(${PROJECT_SOURCE_DIR}/data/windows/README.txt ${text_dir}/README.txt)
install(FILES ${text_dir}/LICENSE.txt ${text_dir}/README.txt DESTINATION .)
# The faces the window's layout was made for, which Windows does not have, with their licence;
# the program loads them from "fonts" beside it.
include(${PROJECT_SOURCE_DIR}/cmake/DesignFonts.cmake)
orvex_windows_text(${ORVEX_DESIGN_FONTS_LICENSE} ${text_dir}/fonts-LICENSE.txt)
install(FILES ${ORVEX_DESIGN_FONTS} DESTINATION fonts)
install(FILES ${text_dir}/fonts-LICENSE.txt DESTINATION fonts RENAME LICENSE.txt)

# The build tree's programs run where they are built, as the unpacked zip does: after each build
# the same DLLs and plugins are put beside them, unstripped, and the fonts beside the window.
# Lists within one argument, their semicolons written so that the command line keeps them.
set(orvex_plugins "$<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>|platforms$<SEMICOLON>"
                  "$<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>|styles")
string(JOIN "" orvex_plugins ${orvex_plugins})
list(JOIN runtime_dirs "$<SEMICOLON>" orvex_runtime_dirs)
set(orvex_beside "")
foreach(program IN ITEMS orvex-config orvexctl)
    set(plugins "")
    if(program STREQUAL "orvex-config")
        set(plugins "-DORVEX_PLUGINS=${orvex_plugins}")
    endif()
    list(APPEND orvex_beside
         COMMAND ${CMAKE_COMMAND} -DORVEX_OBJDUMP=${ORVEX_MINGW_OBJDUMP}
                 "-DORVEX_SEARCH_DIRS=$<TARGET_FILE_DIR:Qt6::Core>$<SEMICOLON>${orvex_runtime_dirs}"
                 -DORVEX_PROGRAMS=$<TARGET_FILE_NAME:${program}> ${plugins}
                 -DCMAKE_INSTALL_PREFIX=$<TARGET_FILE_DIR:${program}> -DCMAKE_INSTALL_MESSAGE=NEVER
                 -P ${PROJECT_SOURCE_DIR}/cmake/WindowsRuntime.cmake)
endforeach()
add_custom_target(
    orvex_runtime_beside ALL ${orvex_beside}
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:orvex-config>/fonts
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ORVEX_DESIGN_FONTS}
            $<TARGET_FILE_DIR:orvex-config>/fonts
    COMMENT "Putting the run-time DLLs and fonts beside the programs"
    VERBATIM)
add_dependencies(orvex_runtime_beside orvex-config orvexctl)

install(CODE "
    set(ORVEX_OBJDUMP [[${ORVEX_MINGW_OBJDUMP}]])
    set(ORVEX_STRIP [[${ORVEX_MINGW_STRIP}]])
    set(ORVEX_SEARCH_DIRS [[$<TARGET_FILE_DIR:Qt6::Core>;${runtime_dirs}]])
    set(ORVEX_PROGRAMS [[orvex-config.exe;orvexctl.exe]])
    set(ORVEX_PLUGINS [[$<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>|platforms;$<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>|styles]])
    include([[${PROJECT_SOURCE_DIR}/cmake/WindowsRuntime.cmake]])
")

# cpack installs the programs only, so it need not build the tests first; scripts/windows/package.sh
# builds the programs.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR ZIP NSIS)
# Values reach cpack as they are written here, backslashes included.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME orvex-config)
set(CPACK_PACKAGE_VENDOR "The ORVEX-01 Configuration developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME orvex-config-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "ORVEX-01 Configuration")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "ORVEX-01 Configuration")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
# The Start-menu entry; orvexctl is run from a command prompt.
set(CPACK_PACKAGE_EXECUTABLES orvex-config "ORVEX-01 Configuration")
set(CPACK_RESOURCE_FILE_LICENSE ${text_dir}/LICENSE.txt)
set(CPACK_STRIP_FILES OFF) # WindowsRuntime.cmake strips every binary it installs

# The programs are 64-bit only, so the installer is too: it installs into the 64-bit Program
# Files and registry view, and runs wherever they do.
set(CPACK_NSIS_DEFINES "  Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME "ORVEX-01 Configuration")
set(CPACK_NSIS_DISPLAY_NAME "ORVEX-01 Configuration ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALLED_ICON_NAME orvex-config.exe)
set(CPACK_NSIS_MUI_ICON ${CMAKE_BINARY_DIR}/src/app/orvex-config.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_BINARY_DIR}/src/app/orvex-config.ico)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# The installer records its folder under Software\<vendor>\<key>; CPack's uninstaller removes
# the key but leaves the vendor's, which would then stay empty.
set(vendor_key "Software\\${CPACK_PACKAGE_VENDOR}")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
    "  DeleteRegKey SHCTX \"${vendor_key}\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}\"
  DeleteRegKey /ifempty SHCTX \"${vendor_key}\"")
include(CPack)

# Runs the cross-built tests under wine: one wine prefix in the build tree, made by a setup
# fixture before the first test and its server ended after the last, so that a run neither
# depends on nor leaves anything in $HOME or /tmp.
set(ORVEX_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "The Windows tests need an emulator: configure with the windows preset.")
endif()

# The Qt and compiler run-time DLLs, found by wine through WINEPATH as Windows finds them on PATH.
get_filename_component(orvex_qt_bin "${Qt6Core_DIR}/../../../bin" ABSOLUTE)
orvex_mingw_runtime_dirs(orvex_runtime_dirs)
# A colon list of Linux folders, which wine-run.sh turns into WINEPATH: a semicolon in a test's
# environment would split it.
list(JOIN orvex_runtime_dirs ":" orvex_runtime_dirs)
set(orvex_dll_dirs "${orvex_qt_bin}:${orvex_runtime_dirs}")
# The offscreen platform draws with FreeType, from the fonts in one folder: the DejaVu Sans faces
# the Windows package brings (cmake/DesignFonts.cmake), so that both measure the same text. Only
# the sans faces: without fontconfig a family that is missing falls back to any face there, and
# a serif one is wider.
set(ORVEX_WINE_FONTS ${CMAKE_BINARY_DIR}/wine-fonts)
include(${PROJECT_SOURCE_DIR}/cmake/DesignFonts.cmake)
set(orvex_sans_fonts ${ORVEX_DESIGN_FONTS})
file(MAKE_DIRECTORY ${ORVEX_WINE_FONTS})
file(COPY ${orvex_sans_fonts} DESTINATION ${ORVEX_WINE_FONTS})

# Wine's Linux side (menus, MIME types) writes under a home of the run's own, not the user's,
# and its server's socket folder goes to TMPDIR, not /tmp.
set(orvex_wine_home ${CMAKE_BINARY_DIR}/wine-home)
set(ORVEX_WINE_ENVIRONMENT WINEPREFIX=${ORVEX_WINEPREFIX} WINEDEBUG=-all HOME=${orvex_wine_home}
                           TMPDIR=${CMAKE_BINARY_DIR}/wine-tmp
                           XDG_CONFIG_HOME=${orvex_wine_home}/.config
                           XDG_DATA_HOME=${orvex_wine_home}/.local/share
                           XDG_CACHE_HOME=${orvex_wine_home}/.cache
                           WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=
                           ORVEX_WINE_DLL_DIRS=${orvex_dll_dirs} QT_QPA_FONTDIR=${ORVEX_WINE_FONTS})

add_test(NAME wine_prefix COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-prefix.sh start)
add_test(NAME wine_prefix_stop COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-prefix.sh stop)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300
                     ENVIRONMENT "${ORVEX_WINE_ENVIRONMENT}")
set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP wine
                     ENVIRONMENT "${ORVEX_WINE_ENVIRONMENT}")

# orvex_wine_test(<test> [QTEST]): the test runs in the fixture's prefix. QTEST: a QtTest program,
# whose console output wine loses, so it writes its results to a file that the emulator shows.
function(orvex_wine_test name)
    cmake_parse_arguments(W "QTEST" "" "" ${ARGN})
    get_test_property(${name} ENVIRONMENT environment)
    if(NOT environment)
        set(environment "")
    endif()
    list(APPEND environment ${ORVEX_WINE_ENVIRONMENT})
    if(W_QTEST)
        list(APPEND environment ORVEX_QTEST_LOG=${CMAKE_CURRENT_BINARY_DIR}/${name}.txt)
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" FIXTURES_REQUIRED wine)
endfunction()

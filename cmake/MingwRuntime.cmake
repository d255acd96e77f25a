# orvex_mingw_runtime_dirs(<out>): the folders of the compiler's run-time DLLs (libstdc++ and
# winpthread), which sit beside its libraries rather than in Qt's prefix.
function(orvex_mingw_runtime_dirs out)
    set(dirs "")
    foreach(dll libstdc++-6.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                        OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
            message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
        endif()
        get_filename_component(dir "${found}" DIRECTORY)
        get_filename_component(dir "${dir}" REALPATH)
        list(APPEND dirs "${dir}")
    endforeach()
    list(REMOVE_DUPLICATES dirs)
    set(${out} "${dirs}" PARENT_SCOPE)
endfunction()

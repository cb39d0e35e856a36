# A shared Qt is DLLs, and a Qt built with MinGW loads the compiler's runtime DLLs. The folders that
# hold them: Qt's own, the compiler's (where MSYS2 and Qt's installer keep MinGW's runtime) and
# those it links from (where Debian keeps it). The tests find the DLLs there through their path; the
# install, and so the ZIP, carries those that the program loads. A static Qt loads none.
get_target_property(qt_core_file Qt${qt_major}::Core LOCATION)
get_filename_component(qt_folder "${qt_core_file}" DIRECTORY)
get_filename_component(compiler_folder "${CMAKE_CXX_COMPILER}" DIRECTORY)
set(rotation_dll_folders "${qt_folder}" "${compiler_folder}" ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES})
list(REMOVE_DUPLICATES rotation_dll_folders)

# The tests' path, as ENVIRONMENT_MODIFICATION entries: Windows' PATH, or Wine's WINEPATH where
# Wine runs the tests on another system (";" between folders, escaped in a CMake list).
if(CMAKE_HOST_WIN32)
    list(TRANSFORM rotation_dll_folders PREPEND "PATH=path_list_prepend:" OUTPUT_VARIABLE rotation_dll_path)
else()
    list(JOIN rotation_dll_folders "\\;" winepath)
    set(rotation_dll_path "WINEPATH=string_prepend:${winepath}\\;")
endif()

# The program reads its DLLs' names; objdump reads them where the toolchain is GNU's or LLVM's,
# else (MSVC) CMake's default, dumpbin.
if(CMAKE_OBJDUMP)
    set(dll_reader "set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND [[${CMAKE_OBJDUMP}]])")
endif()
install(CODE "${dll_reader}
set(rotation_program [[$<TARGET_FILE:rotation>]])
set(rotation_dll_folders [[${rotation_dll_folders}]])
set(rotation_windows_folder [[${ROTATION_WINDOWS_SYSTEM_FOLDER}]])
set(rotation_dll_work [[${PROJECT_BINARY_DIR}/install-dlls]])
set(rotation_bin [[${CMAKE_INSTALL_BINDIR}]])
set(rotation_strip [[${CMAKE_STRIP}]])")
install(SCRIPT cmake/install-dlls.cmake)

# Installs beside the program the DLLs that it loads, and those that they load in turn, but
# Windows' own: those found in Windows' system folder (on another system, rotation_windows_folder:
# Wine's). A DLL found nowhere is an error that names it. rotation_dll_work is a folder of the
# build's own for the links and copies made here.
#
# CMake looks a DLL up by its name in lowercase, which finds Qt6Core.dll only where file names
# are case-insensitive, as on Windows. Elsewhere it looks through links named so, made here,
# beside links of the DLLs' own names, which it reads the DLLs by.
file(REMOVE_RECURSE "${rotation_dll_work}")
set(folders ${rotation_dll_folders})
if(NOT CMAKE_HOST_WIN32)
    set(folders "")
    set(index 0)
    foreach(folder IN LISTS rotation_dll_folders)
        math(EXPR index "${index} + 1")
        file(MAKE_DIRECTORY "${rotation_dll_work}/links/${index}")
        file(GLOB dlls "${folder}/*.dll")
        foreach(dll IN LISTS dlls)
            get_filename_component(name "${dll}" NAME)
            string(TOLOWER "${name}" lowercase)
            file(CREATE_LINK "${dll}" "${rotation_dll_work}/links/${index}/${name}" SYMBOLIC)
            file(CREATE_LINK "${dll}" "${rotation_dll_work}/links/${index}/${lowercase}" SYMBOLIC)
        endforeach()
        list(APPEND folders "${rotation_dll_work}/links/${index}")
    endforeach()
endif()

# Windows' own DLLs stand in its folder (C:\Windows), or elsewhere in the one given; api-ms-win-*
# and ext-ms-* are names that Windows itself maps to its DLLs.
set(windows_own "^[A-Za-z]:[/\\\\][Ww][Ii][Nn][Dd][Oo][Ww][Ss][/\\\\]")
if(rotation_windows_folder)
    string(REGEX REPLACE "[][.^$*+?()|\\\\]" "\\\\\\0" escaped "${rotation_windows_folder}")
    list(APPEND windows_own "^${escaped}/")
    list(APPEND folders "${rotation_windows_folder}")
endif()

# CMake reads what objdump says: in the C locale, whatever the builder's language.
set(builder_locale "$ENV{LC_ALL}")
set(ENV{LC_ALL} C)
file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES "${rotation_program}"
    DIRECTORIES ${folders}
    PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
    POST_EXCLUDE_REGEXES ${windows_own}
    RESOLVED_DEPENDENCIES_VAR dlls
    UNRESOLVED_DEPENDENCIES_VAR unfound)
set(ENV{LC_ALL} "${builder_locale}")
if(unfound)
    list(JOIN unfound ", " unfound)
    list(JOIN rotation_dll_folders ", " searched)
    if(NOT CMAKE_HOST_WIN32 AND NOT rotation_windows_folder)
        set(hint " (Windows' own are known from Wine's DLLs, and configuring found no Wine)")
    endif()
    message(FATAL_ERROR "The program loads ${unfound}, found neither among Windows' own DLLs"
                        " nor in ${searched}${hint}")
endif()
foreach(dll IN LISTS dlls)
    file(REAL_PATH "${dll}" dll)
    # Stripped, as the program is, where the install strips (the ZIP's does): a copy of it.
    if(CMAKE_INSTALL_DO_STRIP AND rotation_strip)
        file(COPY "${dll}" DESTINATION "${rotation_dll_work}/stripped")
        get_filename_component(name "${dll}" NAME)
        set(dll "${rotation_dll_work}/stripped/${name}")
        execute_process(COMMAND "${rotation_strip}" "${dll}" COMMAND_ERROR_IS_FATAL ANY)
    endif()
    file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${rotation_bin}" TYPE SHARED_LIBRARY FILES "${dll}")
endforeach()

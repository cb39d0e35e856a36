# Run by the install before it copies any file: CMake makes the folders that an install needs
# with the installer's umask, and a umask of 027 would leave the program out of other users'
# reach. So those of rotation_folders that do not exist yet are made here, 0755; folders that
# exist are left as they are.
foreach(folder IN LISTS rotation_folders)
    if(NOT IS_ABSOLUTE "${folder}")
        set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
    endif()
    # DESTDIR goes before the whole path, as install() puts it there: in place of a Windows
    # drive letter, and relative to the folder the install runs in when it is relative itself.
    if(NOT "$ENV{DESTDIR}" STREQUAL "")
        string(REGEX REPLACE "^[A-Za-z]:" "" folder "${folder}")
        set(folder "$ENV{DESTDIR}${folder}")
    endif()
    get_filename_component(path "${folder}" ABSOLUTE)
    set(missing "")
    while(NOT EXISTS "${path}")
        list(PREPEND missing "${path}")
        get_filename_component(parent "${path}" DIRECTORY)
        if(parent STREQUAL path OR parent STREQUAL "")
            message(FATAL_ERROR "install: no folder above ${folder} exists to install in")
        endif()
        set(path "${parent}")
    endwhile()
    foreach(path IN LISTS missing)
        file(MAKE_DIRECTORY "${path}")
        file(CHMOD "${path}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
             GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endforeach()
endforeach()

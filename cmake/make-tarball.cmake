# cmake -DSOURCE_DIR=<tree> -DOUTPUT_DIR=<folder> -DVERSION=<version> -DEPOCH=<seconds>
#       -P make-tarball.cmake
# Makes <folder>/rotation-<version>.tar.xz, with one top folder rotation-<version>/, and its
# SHA-256 beside it in sha256sum's form. In a git work tree it holds the tracked files, and a tree
# with uncommitted or untracked changes is refused, naming them. A tree without version control
# (an unpacked tarball, say) is taken as it is, but for what .gitignore names at its top (builds).
# The bytes depend on the files alone: names sorted, every time the changelog's date, owner and
# group 0, modes 0644 or 0755, and xz on one thread, as its output depends on the threads.
cmake_minimum_required(VERSION 3.25)
foreach(variable SOURCE_DIR OUTPUT_DIR VERSION EPOCH)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "make-tarball.cmake needs -D${variable}=...")
    endif()
endforeach()
set(name "rotation-${VERSION}")
set(tarball "${OUTPUT_DIR}/${name}.tar.xz")

# GNU tar for the normalised names, times and owners; xz for the compression.
find_program(TAR NAMES gtar tar)
find_program(XZ xz)
if(TAR)
    execute_process(COMMAND "${TAR}" --version OUTPUT_VARIABLE tar_version ERROR_QUIET)
endif()
if(NOT tar_version MATCHES "GNU tar" OR NOT XZ)
    message(FATAL_ERROR "Making the source tarball needs GNU tar and xz (Debian packages: tar, xz-utils)")
endif()

if(EXISTS "${SOURCE_DIR}/.git")
    find_program(GIT git)
    if(NOT GIT)
        message(FATAL_ERROR "${SOURCE_DIR} is a git work tree, and git is not found to list its files")
    endif()
    execute_process(COMMAND "${GIT}" -c core.quotepath=off status --porcelain --untracked-files=all
                    WORKING_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE changes COMMAND_ERROR_IS_FATAL ANY)
    if(NOT changes STREQUAL "")
        message(FATAL_ERROR "The tree has uncommitted or untracked changes, which a tarball "
                            "would hide; commit or remove them first:\n${changes}")
    endif()
    execute_process(COMMAND "${GIT}" -c core.quotepath=off ls-files
                    WORKING_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE files COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "\n$" "" files "${files}")
    string(REPLACE "\n" ";" files "${files}")
else()
    # .gitignore's lines are paths from the top of the tree, where "*" stands for any part of a
    # name ("build/", "/obj-*/", "/debian/files"); a line that names a folder covers what it holds.
    file(STRINGS "${SOURCE_DIR}/.gitignore" patterns REGEX "^[^#]")
    set(ignored "")
    foreach(pattern IN LISTS patterns)
        string(REGEX REPLACE "^/|/$" "" pattern "${pattern}")
        string(REGEX REPLACE "([][.+?^$(){}|\\\\])" "\\\\\\1" pattern "${pattern}")
        string(REPLACE "*" "[^/]*" pattern "${pattern}")
        list(APPEND ignored "^${pattern}(/|$)")
    endforeach()
    file(GLOB_RECURSE everything RELATIVE "${SOURCE_DIR}" LIST_DIRECTORIES false "${SOURCE_DIR}/*")
    set(files "")
    foreach(file IN LISTS everything)
        set(kept TRUE)
        foreach(regex IN LISTS ignored)
            if(file MATCHES "${regex}")
                set(kept FALSE)
                break()
            endif()
        endforeach()
        if(kept)
            list(APPEND files "${file}")
        endif()
    endforeach()
endif()

# Every folder on the way to a file has an entry of its own, so that its mode is set too.
set(entries .)
foreach(file IN LISTS files)
    list(APPEND entries "./${file}")
    get_filename_component(folder "${file}" DIRECTORY)
    while(folder)
        list(APPEND entries "./${folder}")
        get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
endforeach()
list(REMOVE_DUPLICATES entries)
list(SORT entries)
list(JOIN entries "\n" list_text)
file(MAKE_DIRECTORY "${OUTPUT_DIR}")
file(WRITE "${OUTPUT_DIR}/${name}.files" "${list_text}\n")

execute_process(
    COMMAND "${TAR}" -C "${SOURCE_DIR}" --create --file=- --format=gnu --no-recursion
            --verbatim-files-from "--files-from=${OUTPUT_DIR}/${name}.files"
            "--transform=s|^\\.|${name}|" --mtime=@${EPOCH} --owner=0 --group=0 --numeric-owner
            --mode=u=rwX,go=rX
    COMMAND "${XZ}" --threads=1 -6 --stdout
    OUTPUT_FILE "${tarball}.part"
    RESULTS_VARIABLE statuses)
file(REMOVE "${OUTPUT_DIR}/${name}.files")
if(NOT statuses MATCHES "^0;0$")
    file(REMOVE "${tarball}.part")
    message(FATAL_ERROR "tar and xz did not make ${tarball} (their statuses: ${statuses})")
endif()
file(RENAME "${tarball}.part" "${tarball}")
file(SHA256 "${tarball}" sum)
file(WRITE "${tarball}.sha256" "${sum}  ${name}.tar.xz\n")
message(STATUS "${tarball}\nSHA-256: ${sum}")

# Run by cpack on the staged files before it makes a package. For the .deb only, Debian's own
# steps, kept out of the plain install: the manual page gzipped, the changelog added gzipped and
# the licence as copyright. The program's debug information goes to
# rotation-dbgsym_<version>_<arch>.ddeb, under its build id, as Debian's tools make it, and the
# program is stripped as they strip it. gzip -n leaves out names and times, every time stamp is
# SOURCE_DATE_EPOCH and every file's mode is set here, whatever the umask (the .deb's archive
# members get theirs in debian-package-members.cmake), so the bytes of both packages depend on
# the sources alone.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
# The packages of earlier builds go, so that rotation_*.deb in the build folder is always this
# build's, whatever version came before.
file(GLOB earlier "${CPACK_PACKAGE_DIRECTORY}/rotation_*.deb"
     "${CPACK_PACKAGE_DIRECTORY}/rotation-dbgsym_*.ddeb")
if(earlier)
    file(REMOVE ${earlier})
endif()

set(usr "${CPACK_TEMPORARY_DIRECTORY}/usr")
set(docs "${usr}/share/doc/rotation")
set(program "${usr}/bin/rotation")

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "debian-package: ${ARGN} failed")
    endif()
endfunction()

# Wherever the install layout put it.
file(GLOB_RECURSE manual_page "${CPACK_TEMPORARY_DIRECTORY}/rotation.1")
if(NOT manual_page)
    message(FATAL_ERROR "debian-package: the staged files hold no man1/rotation.1")
endif()
run(gzip -9 -n ${manual_page})
file(MAKE_DIRECTORY "${docs}")
run(gzip -9 -n -c "${CPACK_ROTATION_CHANGELOG}" OUTPUT_FILE "${docs}/changelog.gz")
file(COPY_FILE "${CPACK_RESOURCE_FILE_LICENSE}" "${docs}/copyright")

# The debug symbols package, found by the program's build id. readelf speaks the builder's
# language, so it is read in the C locale. CPack's own (CPACK_DEBIAN_DEBUGINFO_PACKAGE) is not
# used: CMake 3.25's lists the staging folder's absolute path in its md5sums, carries no
# copyright, leaves the debug sections uncompressed (three times the size) and the program's
# .comment in place, and lintian says so.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C readelf --notes "${program}"
                OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    message(FATAL_ERROR "debian-package: ${program} has no build id")
endif()
set(build_id "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
set(dbgsym "${CPACK_TOPLEVEL_DIRECTORY}/dbgsym")
set(debug_file "usr/lib/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug")
file(REMOVE_RECURSE "${dbgsym}")
file(MAKE_DIRECTORY "${dbgsym}/DEBIAN" "${dbgsym}/usr/share/doc")
get_filename_component(debug_dir "${dbgsym}/${debug_file}" DIRECTORY)
file(MAKE_DIRECTORY "${debug_dir}")
run(objcopy --only-keep-debug --compress-debug-sections "${program}" "${dbgsym}/${debug_file}")
file(CHMOD "${dbgsym}/${debug_file}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(CREATE_LINK rotation "${dbgsym}/usr/share/doc/rotation-dbgsym" SYMBOLIC)
run(strip --remove-section=.comment --remove-section=.note --strip-unneeded "${program}")

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(SIZE "${dbgsym}/${debug_file}" debug_size)
math(EXPR installed_kib "(${debug_size} + 1023) / 1024")
set(version "${CPACK_PACKAGE_VERSION}")
file(WRITE "${dbgsym}/DEBIAN/control" "Package: rotation-dbgsym
Source: rotation
Version: ${version}
Auto-Built-Package: debug-symbols
Architecture: ${arch}
Maintainer: ${CPACK_DEBIAN_PACKAGE_MAINTAINER}
Installed-Size: ${installed_kib}
Depends: rotation (= ${version})
Section: debug
Priority: optional
Description: debug symbols for rotation
Build-Ids: ${build_id}
")
file(MD5 "${dbgsym}/${debug_file}" debug_md5)
file(WRITE "${dbgsym}/DEBIAN/md5sums" "${debug_md5}  ${debug_file}\n")
# Directories 0755, files 0644, the program 0755, as dpkg-deb and Debian want them.
run(chmod -R u=rwX,go=rX "${CPACK_TEMPORARY_DIRECTORY}" "${dbgsym}")
run(find "${dbgsym}" -exec touch --no-dereference --date "@$ENV{SOURCE_DATE_EPOCH}" {} +)
run(dpkg-deb --root-owner-group -Zxz --build "${dbgsym}"
    "${CPACK_PACKAGE_DIRECTORY}/rotation-dbgsym_${version}_${arch}.ddeb")

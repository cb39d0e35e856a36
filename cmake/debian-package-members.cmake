# Run by cpack after it has made the packages. cpack gives the members of the .deb's ar archive
# (debian-binary, control.tar.gz, data.tar.gz) the modes that the builder's umask gave its
# files. strip-nondeterminism, Debian's tool for such leaks, makes them 0644, owned by 0 and
# dated SOURCE_DATE_EPOCH, so that the package's bytes do not depend on the umask; its ar
# normalizer works only when asked for. The .ddeb is dpkg-deb's, which writes its members so.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
find_program(strip_nondeterminism strip-nondeterminism)
if(NOT strip_nondeterminism)
    message(FATAL_ERROR "debian-package: strip-nondeterminism is needed (Debian: strip-nondeterminism)")
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.deb$")
        execute_process(COMMAND "${strip_nondeterminism}" --type ar --normalizers +ar
                                --timestamp "$ENV{SOURCE_DATE_EPOCH}" "${package}"
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()

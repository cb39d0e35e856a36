# Read by cpack before it makes each package.

# A builder's SOURCE_DATE_EPOCH wins, else the changelog's date.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} "${CPACK_ROTATION_CHANGELOG_EPOCH}")
endif()

# The Debian package installs under the prefix that the program was built for, where the program
# looks its message catalogs up; cpack alone would take /usr whatever that prefix. A Debian
# package belongs in /usr, so a build for any other prefix is refused before any tool runs.
if(CPACK_GENERATOR STREQUAL "DEB")
    if(NOT CPACK_ROTATION_INSTALL_PREFIX STREQUAL "/usr")
        message(FATAL_ERROR "A Debian package installs in /usr, but this build is for "
                            "${CPACK_ROTATION_INSTALL_PREFIX}: configure it with "
                            "-DCMAKE_INSTALL_PREFIX=/usr, or use the release preset")
    endif()
    set(CPACK_PACKAGING_INSTALL_PREFIX "${CPACK_ROTATION_INSTALL_PREFIX}")
endif()

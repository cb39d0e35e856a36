# Read by cpack before it makes each package.

# A builder's SOURCE_DATE_EPOCH wins, else the changelog's date.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} "${CPACK_ROTATION_CHANGELOG_EPOCH}")
endif()

# The Debian package installs under the prefix that the program was built for, where the program
# looks its message catalogs up; cpack alone would take /usr whatever that prefix.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_PACKAGING_INSTALL_PREFIX "${CPACK_ROTATION_INSTALL_PREFIX}")
endif()

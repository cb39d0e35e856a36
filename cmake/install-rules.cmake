# Plain files, as every distribution expects of an upstream install: the program, its manual page
# and the licence. Compressing, stripping and Debian's file names are the package's business
# (cmake/debian-package.cmake).
include(GNUInstallDirs)

install(TARGETS rotation RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${PROJECT_BINARY_DIR}/rotation.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES LICENSE DESTINATION "${CMAKE_INSTALL_DOCDIR}")

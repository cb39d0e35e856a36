# Plain files, as every distribution expects of an upstream install: the program, its manual
# page and its message catalogs. Where the licence goes is each distribution's rule, and
# compressing, stripping and Debian's file names are its packaging's business (debian/).
include(GNUInstallDirs)

set(rotation_folders "${CMAKE_INSTALL_BINDIR}")
if(NOT WIN32) # Windows has no man
    list(APPEND rotation_folders "${CMAKE_INSTALL_MANDIR}/man1")
endif()
if(ROTATION_TRANSLATED)
    foreach(language IN LISTS rotation_languages)
        list(APPEND rotation_folders "${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES")
    endforeach()
endif()
install(CODE "set(rotation_folders \"${rotation_folders}\")")
install(SCRIPT cmake/install-folders.cmake)

install(TARGETS rotation RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
if(NOT WIN32)
    install(FILES "${PROJECT_BINARY_DIR}/rotation.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endif()
if(ROTATION_TRANSLATED)
    foreach(language IN LISTS rotation_languages)
        install(FILES "${PROJECT_BINARY_DIR}/locale/${language}/LC_MESSAGES/rotation.mo"
                DESTINATION "${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES")
    endforeach()
endif()

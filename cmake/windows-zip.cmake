# `cpack -G ZIP` in a Windows build folder makes rotation-<version>-win64.zip: the program,
# stripped, with the DLLs that it loads but Windows' own (cmake/windows-dlls.cmake): none with a
# static Qt.
set(CPACK_STRIP_FILES ON)
include(CPack)

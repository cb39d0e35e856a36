# Windows x86_64 with Debian's MinGW-w64, posix thread model (Qt 5.15's testlib needs it); the
# programs run under Wine, so ctest runs the tests there. Qt is the one that CMAKE_PREFIX_PATH
# names, as a variable or in the environment (scripts/mingw-qt builds one), never the host's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# Libraries, headers and packages only from the MinGW-w64 tree and the prefixes given.
file(TO_CMAKE_PATH "$ENV{CMAKE_PREFIX_PATH}" environment_prefixes)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${CMAKE_PREFIX_PATH} ${environment_prefixes})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows' own DLLs, which a program does not carry with it: Wine's, as Wine runs the programs
# (where Debian, then Wine itself, installs them).
file(GLOB ROTATION_WINDOWS_SYSTEM_FOLDER LIST_DIRECTORIES true
    /usr/lib/*-linux-gnu/wine/x86_64-windows /usr/lib/wine/x86_64-windows /usr/local/lib/wine/x86_64-windows)
if(ROTATION_WINDOWS_SYSTEM_FOLDER)
    list(GET ROTATION_WINDOWS_SYSTEM_FOLDER 0 ROTATION_WINDOWS_SYSTEM_FOLDER)
endif()

# The C++ runtime, libgcc and winpthreads linked in, so the program itself needs no MinGW DLL
# (a shared Qt's DLLs do, and the install carries them).
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Optimised builds carry the hardening that Debian gives its own packages: position-independent
# executables, stack protection, fortified libc calls, stack clash and control-flow protection,
# and relocations made read-only after immediate binding. Each is added only where the builder's
# own flags say nothing of it, so a distribution's choice (_FORTIFY_SOURCE=3, say) always wins.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckPIESupported)

check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # Each flag, and what in the builder's flags already decides it. Windows probes every large
    # stack frame page by page already, and MinGW-w64's GCC has failed on stack clash protection
    # with an internal compiler error where it meets SEH unwinding.
    set(hardening
        "-fstack-protector-strong|-f(no-)?stack-protector"
        "-fcf-protection|-f(no-)?cf-protection")
    if(NOT WIN32)
        list(APPEND hardening "-fstack-clash-protection|-f(no-)?stack-clash-protection")
    endif()
    foreach(entry IN LISTS hardening)
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 0 flag)
        list(GET entry 1 builder_says)
        string(MAKE_C_IDENTIFIER "have${flag}" have_flag)
        check_cxx_compiler_flag(${flag} ${have_flag})
        if(${have_flag} AND NOT CMAKE_CXX_FLAGS MATCHES "${builder_says}")
            add_compile_options("$<${is_optimised}:${flag}>")
            # MinGW's C runtime has no stack protector: the flag on the link line brings in
            # GCC's libssp, which also serves fortified calls.
            if(MINGW AND flag STREQUAL "-fstack-protector-strong")
                add_link_options("$<${is_optimised}:${flag}>")
            endif()
        endif()
    endforeach()

    # Fortification, unless the builder's flags or the compiler itself already set a level.
    set(CMAKE_REQUIRED_FLAGS "-O2")
    check_cxx_source_compiles("#ifndef _FORTIFY_SOURCE\n#error\n#endif\nint main() {}"
                              compiler_fortifies)
    unset(CMAKE_REQUIRED_FLAGS)
    if(NOT compiler_fortifies)
        add_compile_definitions("$<${is_optimised}:_FORTIFY_SOURCE=2>")
    endif()

    # ELF only: read-only relocations and immediate binding, each unless the builder's flags
    # decide it. PE has its own (ASLR with a dynamic, high-entropy base and a non-executable
    # stack), which MinGW-w64's linker sets by default; Mach-O has neither option.
    if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
        if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "relro")
            add_link_options("$<${is_optimised}:LINKER:-z,relro>")
        endif()
        if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-z,now|-z,lazy|-znow|-zlazy")
            add_link_options("$<${is_optimised}:LINKER:-z,now>")
        endif()
    endif()
endif()

# Usage: cmake -DREFERENCE=<program> "-DOTHERS=<program>;..." [-DEMULATOR=<command>]
#              -P same-bytes.cmake
# Each of OTHERS must print the very bytes that REFERENCE prints, all run under EMULATOR if given
# (Wine, for a Windows build). CMake compares them itself, as not every system has cmp. Outputs
# that differ are kept beside this build, to be looked at; the others go.
function(output_of program file)
    execute_process(COMMAND ${EMULATOR} "${program}" OUTPUT_FILE "${file}" RESULT_VARIABLE failed)
    if(failed)
        file(REMOVE "${file}")
        message(FATAL_ERROR "${program} failed: ${failed}")
    endif()
endfunction()

set(reference "${CMAKE_CURRENT_BINARY_DIR}/same-bytes-reference.out")
set(other "${CMAKE_CURRENT_BINARY_DIR}/same-bytes-other.out")
output_of("${REFERENCE}" "${reference}")
foreach(program IN LISTS OTHERS)
    output_of("${program}" "${other}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${reference}" "${other}"
                    RESULT_VARIABLE differs)
    if(differs)
        message(FATAL_ERROR "${program} does not print the bytes of ${REFERENCE}: "
                            "compare ${other} with ${reference}")
    endif()
    file(REMOVE "${other}")
    message(STATUS "${program}: the same bytes as ${REFERENCE}")
endforeach()
file(REMOVE "${reference}")

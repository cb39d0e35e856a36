# Usage: cmake -DREFERENCE=<program> "-DOTHERS=<program>;..." [-DEMULATOR=<command>]
#              -P same-bytes.cmake
# Each of OTHERS must print the very bytes that REFERENCE prints, all run under EMULATOR if given
# (Wine, for a Windows build). Where they differ, cmp names the first byte and line that differ.
# The outputs are removed however the comparison ends.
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
    execute_process(COMMAND cmp "${reference}" "${other}" OUTPUT_VARIABLE difference
                    RESULT_VARIABLE differs)
    file(REMOVE "${other}")
    if(differs)
        file(REMOVE "${reference}")
        message(FATAL_ERROR "${program} does not print the bytes of ${REFERENCE}: ${difference}")
    endif()
    message(STATUS "${program}: the same bytes as ${REFERENCE}")
endforeach()
file(REMOVE "${reference}")

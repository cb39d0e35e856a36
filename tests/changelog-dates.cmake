# Usage: cmake -DCHANGELOG_SCRIPT=<cmake/changelog.cmake> -DWORK=<folder> -P changelog-dates.cmake
# cmake/changelog.cmake reads the top entry's date itself. Each row here is a changelog date and
# what it must give: the time stamp and the day in UTC (as GNU date gives them), or the start of
# the error that refuses it. The changelogs are written in WORK, which goes afterwards.
set(rows
    "Fri, 11 Dec 2026 10:00:00 +0000|1796983200 2026-12-11"
    "Thu, 01 Jan 1970 00:00:00 +0000|0 1970-01-01"
    "Thu, 29 Feb 2024 23:30:00 -0230|1709258400 2024-03-01"
    "Mon, 1 Jan 2024 00:10:00 +0100|1704064200 2023-12-31"
    "Wed, 28 Feb 2001 00:00:00 +0000|983318400 2001-02-28"
    "Sat, 31 Dec 2039 23:59:59 -1200|2209031999 2040-01-01"
    "Mon, 01 Mar 2100 12:00:00 +1400|4107535200 2100-02-28"
    "Fri, 31 Feb 2026 10:00:00 +0000|is no date"
    "Mon, 29 Feb 2100 10:00:00 +0000|is no date"
    "Fri, 11 Dec 2026 24:00:00 +0000|is no date"
    "Fri, 11 Dec 2026 10:60:00 +0000|is no date"
    "Fri, 11 Dex 2026 10:00:00 +0000|cannot read the date"
    "Fri, 11 Dec 2026 10:00 +0000|cannot read the date"
    "2026-12-11 10:00:00|cannot read the date")

function(read_changelog_in folder)
    set(CMAKE_CURRENT_SOURCE_DIR "${folder}")
    include("${CHANGELOG_SCRIPT}")
    set(read "${changelog_epoch} ${changelog_day}" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(row IN LISTS rows)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 date)
    list(GET row 1 expected)
    file(WRITE "${WORK}/docs/changelog" "rotation (1.0.0) unstable; urgency=medium\n\n  * Entry.\n\n"
                                        " -- The rotation developers <rotation@example.org>  ${date}\n")
    if(expected MATCHES "^[0-9]")
        read_changelog_in("${WORK}")
        set(got "${read}")
    else()
        # A refusal ends the script that reads the date, so it runs in a CMake of its own.
        execute_process(COMMAND "${CMAKE_COMMAND}" -P "${CHANGELOG_SCRIPT}" WORKING_DIRECTORY "${WORK}"
                        RESULT_VARIABLE failed ERROR_VARIABLE got)
        string(REGEX REPLACE "[ \n]+" " " got "${got}")
        string(FIND "${got}" "\"${date}\"" names_date)
        if(failed AND names_date GREATER -1 AND got MATCHES "docs/changelog: .*${expected}")
            set(got "${expected}")
        endif()
    endif()
    if(NOT got STREQUAL expected)
        string(APPEND failures "\n  \"${date}\": expected \"${expected}\", got \"${got}\"")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
if(failures)
    message(FATAL_ERROR "changelog dates read wrong:${failures}")
endif()

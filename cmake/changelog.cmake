# docs/changelog, in Debian's format, is the one place for the version and the release date: its
# top entry, "rotation (<version>) ..." up to its " -- <maintainer>  <date>" line, gives the
# project's version (changelog_version), the manual page's date (changelog_day) and the source
# tarball's time stamps (changelog_epoch). A new entry makes the next build configure again.
# Scripts read the version here too: `cmake -P cmake/changelog.cmake`, from the top of the tree,
# prints it.
set(changelog "${CMAKE_CURRENT_SOURCE_DIR}/docs/changelog")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${changelog}")
file(STRINGS "${changelog}" changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^rotation \\(([^)]*)\\) ")
    message(FATAL_ERROR "docs/changelog does not start with \"rotation (<version>) ...\": "
                        "its first line is \"${changelog_top}\"")
endif()
set(changelog_version "${CMAKE_MATCH_1}")
# An upstream release is numbered N.N or N.N.N. Revisions, epochs and "~" are how distributions
# number their own packages of a release, so they have no place here.
set(accepted "the form N.N or N.N.N, as 1.1 or 1.0.1")
if(changelog_version MATCHES ":")
    set(why "an epoch (\"N:\") belongs to a distribution's package, not to upstream")
elseif(changelog_version MATCHES "-")
    set(why "a revision (\"-N\") belongs to a distribution's package, not to upstream")
elseif(changelog_version MATCHES "~")
    set(why "\"~\" belongs to a distribution's package, not to upstream")
elseif(NOT changelog_version MATCHES "^[0-9]+\\.[0-9]+(\\.[0-9]+)?$")
    set(why "it is not a release number")
endif()
if(DEFINED why)
    message(FATAL_ERROR "docs/changelog: the top entry's version is \"${changelog_version}\"; "
                        "${why}. Use ${accepted}.")
endif()

file(STRINGS "${changelog}" changelog_trailers REGEX "^ -- ")
list(GET changelog_trailers 0 top_trailer)
string(REGEX REPLACE "^.*>  " "" changelog_date "${top_trailer}")
# Read here rather than by a date program, which not every system has, nor words alike. Debian
# writes the date as RFC 2822 does: "Fri, 11 Dec 2026 10:00:00 +0000".
set(date_form "^[A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) "
              "([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([-+])([0-9][0-9])([0-9][0-9])$")
string(CONCAT date_form ${date_form})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(month -1)
if(changelog_date MATCHES "${date_form}")
    set(date_fields ${CMAKE_MATCH_1} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} ${CMAKE_MATCH_5}
                    ${CMAKE_MATCH_6} "${CMAKE_MATCH_7}1" ${CMAKE_MATCH_8} ${CMAKE_MATCH_9})
    list(FIND months "${CMAKE_MATCH_2}" month)
endif()
if(month EQUAL -1)
    message(FATAL_ERROR "docs/changelog: cannot read the date \"${changelog_date}\": "
                        "Debian's form is \"Fri, 11 Dec 2026 10:00:00 +0000\"")
endif()
list(POP_FRONT date_fields day year hour minute second zone_sign zone_hours zone_minutes)
math(EXPR month "${month} + 1")
# Days since 1970-01-01, counted in years that begin on 1 March, so that a leap day comes last.
set(march_year ${year})
if(month LESS_EQUAL 2)
    math(EXPR march_year "${year} - 1")
endif()
math(EXPR days "365 * ${march_year} + ${march_year} / 4 - ${march_year} / 100 + ${march_year} / 400
                + (153 * ((${month} + 9) % 12) + 2) / 5 + ${day} - 1 - 719468")
math(EXPR changelog_epoch "${days} * 86400 + ${hour} * 3600 + ${minute} * 60 + ${second}
                           - ${zone_sign} * (${zone_hours} * 3600 + ${zone_minutes} * 60)")

# The day in UTC, and the date back in the entry's own zone, which must be the one written there:
# a 31 Feb or a 25th hour is no date. string(TIMESTAMP) formats SOURCE_DATE_EPOCH when it is set.
set(builder_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${changelog_epoch})
string(TIMESTAMP changelog_day "%Y-%m-%d" UTC)
math(EXPR local_epoch "${changelog_epoch} + ${zone_sign} * (${zone_hours} * 3600 + ${zone_minutes} * 60)")
set(ENV{SOURCE_DATE_EPOCH} ${local_epoch})
string(TIMESTAMP written "%d %m %Y %H:%M:%S" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${builder_epoch}")
math(EXPR month_written "100 + ${month}")
string(SUBSTRING "${month_written}" 1 2 month_written)
math(EXPR day_written "100 + ${day}")
string(SUBSTRING "${day_written}" 1 2 day_written)
if(NOT written STREQUAL "${day_written} ${month_written} ${year} ${hour}:${minute}:${second}")
    message(FATAL_ERROR "docs/changelog: the date \"${changelog_date}\" is no date")
endif()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${changelog_version}")
endif()

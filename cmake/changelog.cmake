# docs/changelog, in Debian's format, is the one place for the version and the release date: its
# top entry, "rotation (<version>) ..." up to its " -- <maintainer>  <date>" line, gives the
# project's version (changelog_version), the manual page's date (changelog_day) and the package's
# time stamps (changelog_epoch). A new entry makes the next build configure again.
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
execute_process(
    COMMAND date --utc --date "${changelog_date}" "+%s %F"
    OUTPUT_VARIABLE changelog_epoch_and_day
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "docs/changelog: cannot read the date \"${changelog_date}\"")
endif()
separate_arguments(changelog_epoch_and_day)
list(GET changelog_epoch_and_day 0 changelog_epoch)
list(GET changelog_epoch_and_day 1 changelog_day)

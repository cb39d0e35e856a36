# clang-tidy (.clang-tidy) and cppcheck run on every source as it compiles; a finding of either
# fails the build, as a compiler error would.
find_program(ROTATION_CLANG_TIDY clang-tidy REQUIRED)
find_program(ROTATION_CPPCHECK cppcheck REQUIRED)
set(CMAKE_CXX_CLANG_TIDY "${ROTATION_CLANG_TIDY}")

# What moc generates (in <target>_autogen/) is Qt's code, not ours: clang-tidy's header filter
# leaves it out, and so does a suppression here.
set(cppcheck_options
    --quiet --library=qt --enable=warning,style,performance,portability --std=c++17
    --error-exitcode=1 --inline-suppr --suppress=missingIncludeSystem "--suppress=*:*_autogen/*")
# Newer cppcheck limits its analysis of branches unless asked for all of it.
execute_process(COMMAND "${ROTATION_CPPCHECK}" --help OUTPUT_VARIABLE cppcheck_help)
if(cppcheck_help MATCHES "--check-level")
    list(APPEND cppcheck_options --check-level=exhaustive)
endif()
# cppcheck reads no Qt header, and a file that moc made for a test stops at an #error unless it
# sees the moc revision of the Qt it was made for.
get_target_property(qt_includes Qt${qt_major}::Core INTERFACE_INCLUDE_DIRECTORIES)
find_file(qt_moc_revision_header NAMES qtmetamacros.h qobjectdefs.h PATHS ${qt_includes}
          PATH_SUFFIXES QtCore NO_DEFAULT_PATH REQUIRED)
file(STRINGS "${qt_moc_revision_header}" moc_revision REGEX "^#define Q_MOC_OUTPUT_REVISION ")
string(REGEX REPLACE ".* " "" moc_revision "${moc_revision}")
list(APPEND cppcheck_options "-DQ_MOC_OUTPUT_REVISION=${moc_revision}")
set(CMAKE_CXX_CPPCHECK "${ROTATION_CPPCHECK}" ${cppcheck_options})

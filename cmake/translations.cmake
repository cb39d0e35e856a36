# The program's own words in the user's language, through gettext, where the C library has it
# (glibc) or a libintl is installed. Each po/<language>.po becomes a message catalog, made by
# msgfmt and installed as share/locale/<language>/LC_MESSAGES/rotation.mo, where the program looks
# it up. Without gettext or msgfmt, or with ROTATION_TRANSLATIONS off, the program speaks English,
# and configuring says so.
include(CheckCXXSourceCompiles)
include(GNUInstallDirs)

option(ROTATION_TRANSLATIONS "Translate the program's messages, where gettext and msgfmt are found" ON)
if(ROTATION_TRANSLATIONS)
    # FindIntl's own test for a gettext in the C library declares nothing, which C++ refuses.
    if(NOT DEFINED Intl_IS_BUILT_IN)
        check_cxx_source_compiles([[
#include <libintl.h>
int main() { return *gettext("") + *bindtextdomain("", "") + *textdomain(""); }]] Intl_IS_BUILT_IN)
    endif()
    find_package(Intl)
    find_package(Gettext)
endif()

# The languages: one po/<language>.po each.
file(GLOB po_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/po/*.po")
set(rotation_languages "")
foreach(po_file IN LISTS po_files)
    get_filename_component(language "${po_file}" NAME_WE)
    list(APPEND rotation_languages ${language})
endforeach()

set(ROTATION_TRANSLATED OFF)
if(NOT ROTATION_TRANSLATIONS)
    message(STATUS "Messages are not translated: ROTATION_TRANSLATIONS is OFF")
elseif(NOT Intl_FOUND)
    message(STATUS "Messages are not translated: this system has no gettext")
elseif(NOT GETTEXT_MSGFMT_EXECUTABLE)
    message(STATUS "Messages are not translated: msgfmt, which makes the catalogs, is missing (Debian: gettext)")
else()
    set(ROTATION_TRANSLATED ON)
    message(STATUS "Messages are translated into: ${rotation_languages}")
endif()

# The catalogs, in the build folder as they are installed: locale/<language>/LC_MESSAGES.
if(ROTATION_TRANSLATED)
    set(rotation_catalogs "")
    foreach(language IN LISTS rotation_languages)
        set(catalog "${PROJECT_BINARY_DIR}/locale/${language}/LC_MESSAGES/rotation.mo")
        set(source "${PROJECT_SOURCE_DIR}/po/${language}.po")
        add_custom_command(OUTPUT "${catalog}"
                           COMMAND "${CMAKE_COMMAND}" -E make_directory "${PROJECT_BINARY_DIR}/locale/${language}/LC_MESSAGES"
                           COMMAND "${GETTEXT_MSGFMT_EXECUTABLE}" --check -o "${catalog}" "${source}"
                           DEPENDS "${source}"
                           COMMENT "Making the ${language} message catalog"
                           VERBATIM)
        list(APPEND rotation_catalogs "${catalog}")
    endforeach()
    add_custom_target(rotation_catalogs ALL DEPENDS ${rotation_catalogs})
endif()

# Makes the program named speak the user's language from the catalogs in the folder given (a
# relative one is taken from the folder it runs in), where messages are translated at all.
function(rotation_use_catalogs program catalog_folder)
    if(ROTATION_TRANSLATED)
        target_link_libraries(${program} PRIVATE Intl::Intl)
        target_compile_definitions(${program} PRIVATE ROTATION_TRANSLATED
                                   "ROTATION_LOCALEDIR=\"${catalog_folder}\"")
    endif()
endfunction()

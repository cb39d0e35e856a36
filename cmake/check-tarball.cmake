# cmake -DTARBALL=<rotation-<version>.tar.xz> -DWORK_DIR=<folder> -DGENERATOR=<generator>
#       -P check-tarball.cmake
# What a packager does first with the tarball: unpacks it, read-only, then configures out of that
# tree, builds, runs every test, naming each that skipped, and installs into a staging folder. A
# file that the tarball lacks fails here, in the step that needs it. What ctest recorded of the
# run, Testing/ and its JUnit report junit.xml, is kept in <WORK_DIR>-tests. Last, the unpacked
# tree makes its tarball again, which must be the same bytes: no step wrote into the tree (even as
# root, whom read-only does not stop), and the tarball is made from its files alone.
cmake_minimum_required(VERSION 3.25)
foreach(variable TARBALL WORK_DIR GENERATOR)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "check-tarball.cmake needs -D${variable}=...")
    endif()
endforeach()
get_filename_component(name "${TARBALL}" NAME)
string(REGEX REPLACE "\\.tar\\.xz$" "" name "${name}")
set(tree "${WORK_DIR}/${name}")
set(build "${WORK_DIR}/build")
set(staging "${WORK_DIR}/staging")
cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
# The nested builds start afresh, outside any make that runs this script.
set(fresh "${CMAKE_COMMAND}" -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL --unset=DESTDIR)
# A multi-configuration generator builds, tests and installs this configuration.
set(config RelWithDebInfo)

# The unpacked tree is made writable again before it is removed, and whenever the check ends,
# so that removing the build folder needs no privileges.
function(make_writable)
    if(EXISTS "${tree}")
        execute_process(COMMAND chmod -R u+w "${tree}")
    endif()
endfunction()

function(step what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status TIMEOUT 3600)
    if(NOT status EQUAL 0)
        make_writable()
        message(FATAL_ERROR "distcheck: ${what} fails (${status}); what it said is above. "
                            "The unpacked tarball is in ${tree}")
    endif()
endfunction()

make_writable()
file(REMOVE_RECURSE "${WORK_DIR}")
file(ARCHIVE_EXTRACT INPUT "${TARBALL}" DESTINATION "${WORK_DIR}")
if(NOT IS_DIRECTORY "${tree}")
    message(FATAL_ERROR "distcheck: ${TARBALL} has no top folder ${name}/")
endif()
step("making the unpacked tree read-only" chmod -R a-w "${tree}")

step("configuring the unpacked tarball"
     ${fresh} "${CMAKE_COMMAND}" -S "${tree}" -B "${build}" -G "${GENERATOR}")
step("building the unpacked tarball"
     ${fresh} "${CMAKE_COMMAND}" --build "${build}" --config ${config} --parallel ${jobs})
set(tests_record "${WORK_DIR}-tests")
file(REMOVE_RECURSE "${tests_record}")
execute_process(COMMAND ${fresh} "${CMAKE_CTEST_COMMAND}" --test-dir "${build}" -C ${config} --output-on-failure
                        --output-junit junit.xml
                RESULT_VARIABLE status TIMEOUT 3600)
foreach(record Testing junit.xml)
    if(EXISTS "${build}/${record}")
        file(COPY "${build}/${record}" DESTINATION "${tests_record}")
    endif()
endforeach()
if(NOT status EQUAL 0)
    make_writable()
    message(FATAL_ERROR "distcheck: testing the unpacked tarball fails (${status}); what it said is above, "
                        "and what ctest recorded is in ${tests_record}")
endif()
# A test that skips passes: each is named, as QtTest says it in ctest's log, for whoever reads on.
file(STRINGS "${build}/Testing/Temporary/LastTest.log" skipped REGEX "^SKIP +: ")
foreach(line IN LISTS skipped)
    message(STATUS "distcheck: skipped: ${line}")
endforeach()
step("installing the unpacked tarball into ${staging}"
     ${fresh} DESTDIR=${staging} "${CMAKE_COMMAND}" --install "${build}" --config ${config})
step("making the tarball again from the unpacked tree"
     ${fresh} "${CMAKE_COMMAND}" --build "${build}" --config ${config} --target dist)
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${build}/${name}.tar.xz" "${TARBALL}"
                RESULT_VARIABLE differs)
if(differs)
    make_writable()
    message(FATAL_ERROR "distcheck: the tarball made again from the unpacked tree, "
                        "${build}/${name}.tar.xz, differs from ${TARBALL}: a step wrote into "
                        "the tree, or the tarball depends on more than the tree's files")
endif()

make_writable()
file(REMOVE_RECURSE "${WORK_DIR}")
message(STATUS "distcheck: ${name}.tar.xz builds, passes its tests and installs, and makes "
               "itself again byte for byte")

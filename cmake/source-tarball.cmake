# `dist` makes the source tarball, rotation-<version>.tar.xz, and its SHA-256 in the build folder
# (cmake/make-tarball.cmake). `distcheck` makes it, then builds, tests and installs what it holds
# (cmake/check-tarball.cmake). Both need GNU tar and xz, and are built only when asked for.
add_custom_target(dist
    COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}" "-DOUTPUT_DIR=${PROJECT_BINARY_DIR}"
            "-DVERSION=${changelog_version}" "-DEPOCH=${changelog_epoch}"
            -P "${PROJECT_SOURCE_DIR}/cmake/make-tarball.cmake"
    VERBATIM)
add_custom_target(distcheck
    COMMAND "${CMAKE_COMMAND}" "-DTARBALL=${PROJECT_BINARY_DIR}/rotation-${changelog_version}.tar.xz"
            "-DWORK_DIR=${PROJECT_BINARY_DIR}/distcheck" "-DGENERATOR=${CMAKE_GENERATOR}"
            -P "${PROJECT_SOURCE_DIR}/cmake/check-tarball.cmake"
    USES_TERMINAL VERBATIM)
add_dependencies(distcheck dist)

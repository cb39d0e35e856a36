# The project's own packages are reproducible: made from its presets, an optimised build records
# its source and build folders in the debug information relative to them, so the information is
# the same wherever the tree is built, and so are the build ids and the packages. Off unless
# asked for: a distribution's debug tooling (debugedit, its own -ffile-prefix-map) needs the
# absolute paths. Debug builds keep them too, for the debugger.
option(ROTATION_RELATIVE_DEBUG_PATHS
       "Record source paths relative to the tree in optimised builds, for reproducible packages" OFF)
if(ROTATION_RELATIVE_DEBUG_PATHS AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # The build folder may lie inside the source folder; the last map that matches wins.
    add_compile_options(
        "$<${is_optimised}:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>"
        "$<${is_optimised}:-ffile-prefix-map=${PROJECT_BINARY_DIR}=.>")
endif()

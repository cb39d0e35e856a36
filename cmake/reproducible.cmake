# An optimised build's debug information names its source and build folders. Recorded relative
# to them, it is the same wherever the tree is built, and so are the build ids and the packages.
# Debug builds keep the full paths, for the debugger.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # The build folder may lie inside the source folder; the last map that matches wins.
    add_compile_options(
        "$<${is_optimised}:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>"
        "$<${is_optimised}:-ffile-prefix-map=${PROJECT_BINARY_DIR}=.>")
endif()

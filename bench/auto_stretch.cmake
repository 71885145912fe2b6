torqvista_bench(auto_stretch_bench ${CMAKE_CURRENT_LIST_DIR}/auto_stretch_bench.cpp)
# The peak-memory case runs the real command-line tool on a generated DIG file.
target_compile_definitions(auto_stretch_bench PRIVATE
    TORQVISTA_CLI_PATH="$<TARGET_FILE:torqvista-cli>")
add_dependencies(auto_stretch_bench torqvista-cli)

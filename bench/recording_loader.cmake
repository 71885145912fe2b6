torqvista_bench(recording_loader_bench ${CMAKE_CURRENT_LIST_DIR}/recording_loader_bench.cpp)
# The peak-memory case runs the real command-line tool on the generated recording.
target_compile_definitions(recording_loader_bench PRIVATE
    TORQVISTA_CLI_PATH="$<TARGET_FILE:torqvista-cli>")
add_dependencies(recording_loader_bench torqvista-cli)

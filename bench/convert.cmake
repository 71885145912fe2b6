torqvista_bench(convert_bench ${CMAKE_CURRENT_LIST_DIR}/convert_bench.cpp)
# The recordings are written with libsndfile; the tool is run as a user runs it, beside sox.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
target_link_libraries(convert_bench PRIVATE torqvista_convert PkgConfig::BENCH_SNDFILE)
target_compile_definitions(convert_bench PRIVATE TORQVISTA_CLI_PATH="$<TARGET_FILE:torqvista-cli>")
add_dependencies(convert_bench torqvista-cli)

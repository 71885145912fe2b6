# The main window offscreen: its power update, chart click, drag step and a whole open and
# analyse, with the command-line tool on the same file for comparison. Main from qt_bench_main.cpp.
add_executable(window_bench ${CMAKE_CURRENT_LIST_DIR}/qt_bench_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_bench.cpp)
target_link_libraries(window_bench PRIVATE torqvista_app torqvista_simulation benchmark::benchmark Qt6::Test)
# The window stand-ins shared with the window tests.
target_include_directories(window_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(window_bench PRIVATE
    TORQVISTA_CLI_PATH="$<TARGET_FILE:torqvista-cli>"
    TORQVISTA_RESOURCE_DIR="${TORQVISTA_RUNTIME_DIR}/")
add_dependencies(window_bench torqvista-cli)
set_target_properties(window_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
# The import benchmark writes its FLAC through libsndfile.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WINDOW_BENCH_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
target_link_libraries(window_bench PRIVATE PkgConfig::WINDOW_BENCH_SNDFILE)

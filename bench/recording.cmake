# Recording from the sound input: the core's live detection and writer over a 30-minute
# recording (throughput and memory), and the recording window against a private sound server fed
# in real time (first samples on screen, refreshes a second, the program's share of a core).
torqvista_bench(recording_bench ${CMAKE_CURRENT_LIST_DIR}/recording_bench.cpp)
target_include_directories(recording_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)

add_executable(record_window_bench ${CMAKE_CURRENT_LIST_DIR}/qt_bench_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/record_window_bench.cpp)
target_link_libraries(record_window_bench PRIVATE torqvista_app torqvista_simulation
    benchmark::benchmark Qt6::Test)
target_include_directories(record_window_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(record_window_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY
    ${CMAKE_BINARY_DIR}/bench)

torqvista_bench(pipeline_bench ${CMAKE_CURRENT_LIST_DIR}/pipeline_bench.cpp)
add_executable(pipeline_write_recording ${CMAKE_CURRENT_LIST_DIR}/pipeline_write_recording.cpp)
target_link_libraries(pipeline_write_recording PRIVATE torqvista_core torqvista_simulation)
set_target_properties(pipeline_write_recording PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-tools)

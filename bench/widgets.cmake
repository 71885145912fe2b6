# Widget benchmarks: need a QApplication, so they share qt_bench_main.cpp (run offscreen).
add_executable(widgets_bench ${CMAKE_CURRENT_SOURCE_DIR}/qt_bench_main.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/widgets_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/power_chart_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/charts_bench.cpp)
target_link_libraries(widgets_bench PRIVATE torqvista_gui torqvista_simulation benchmark::benchmark)
set_target_properties(widgets_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

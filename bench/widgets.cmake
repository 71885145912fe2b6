# Widget benchmarks: need a QApplication, so they share a main of their own (run offscreen).
add_library(torqvista_qt_bench_main STATIC ${CMAKE_CURRENT_SOURCE_DIR}/qt_bench_main.cpp)
target_link_libraries(torqvista_qt_bench_main PUBLIC torqvista_gui benchmark::benchmark)

add_executable(widgets_bench ${CMAKE_CURRENT_SOURCE_DIR}/widgets_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/power_chart_bench.cpp)
target_link_libraries(widgets_bench PRIVATE torqvista_gui torqvista_qt_bench_main)
set_target_properties(widgets_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

# Chart plans drawn through the real drawing surfaces.
add_executable(charts_bench ${CMAKE_CURRENT_SOURCE_DIR}/charts_bench.cpp)
target_link_libraries(charts_bench PRIVATE torqvista_gui torqvista_simulation
                                           torqvista_qt_bench_main)
set_target_properties(charts_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

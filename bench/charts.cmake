# Chart plans drawn through the real drawing surface: need a QApplication, so they bring their own
# main (run offscreen).
add_executable(charts_bench ${CMAKE_CURRENT_SOURCE_DIR}/charts_bench.cpp)
target_link_libraries(charts_bench PRIVATE torqvista_gui torqvista_simulation benchmark::benchmark)
set_target_properties(charts_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

torqvista_bench(grid_bench ${CMAKE_CURRENT_LIST_DIR}/grid_bench.cpp)

# Painting the grid control needs the widgets and a QApplication (offscreen).
if(TARGET torqvista_gui)
    add_executable(grid_paint_bench ${CMAKE_CURRENT_LIST_DIR}/qt_bench_main.cpp
        ${CMAKE_CURRENT_LIST_DIR}/grid_paint_bench.cpp)
    target_link_libraries(grid_paint_bench PRIVATE torqvista_gui benchmark::benchmark)
    set_target_properties(grid_paint_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY
        ${CMAKE_BINARY_DIR}/bench)
endif()

torqvista_bench(b_spline_bench ${CMAKE_CURRENT_LIST_DIR}/b_spline_bench.cpp)

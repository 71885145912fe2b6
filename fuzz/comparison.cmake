torqvista_fuzz(comparison_fuzz ${CMAKE_CURRENT_LIST_DIR}/comparison_fuzz.cpp)

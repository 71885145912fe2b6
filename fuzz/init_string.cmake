torqvista_fuzz(init_string_fuzz ${CMAKE_CURRENT_LIST_DIR}/init_string_fuzz.cpp)

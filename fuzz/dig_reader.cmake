torqvista_fuzz(dig_reader_fuzz ${CMAKE_CURRENT_LIST_DIR}/dig_reader_fuzz.cpp)

torqvista_fuzz(record_source_fuzz ${CMAKE_CURRENT_LIST_DIR}/record_source_fuzz.cpp)

torqvista_fuzz(layout_tag_fuzz ${CMAKE_CURRENT_LIST_DIR}/layout_tag_fuzz.cpp)

torqvista_fuzz(convert_fuzz ${CMAKE_CURRENT_LIST_DIR}/convert_fuzz.cpp)
target_link_libraries(convert_fuzz PRIVATE torqvista_convert)
# Seeds in every container the converter reads, written by the project's own sound file writer.
add_executable(convert_fuzz_seeds ${CMAKE_CURRENT_LIST_DIR}/convert_seeds.cpp)
target_link_libraries(convert_fuzz_seeds PRIVATE torqvista_convert)
set_target_properties(convert_fuzz_seeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)

# Writes the demo recording and the full-throttle interval the simulator prints for it.
file(MAKE_DIRECTORY ${OUT_DIR})
execute_process(
    COMMAND ${CLI} simulate ${OUT_DIR}/demo-run.wav
    OUTPUT_VARIABLE interval
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "torqvista-cli simulate failed (${status})")
endif()
file(WRITE ${OUT_DIR}/demo-run.txt
    "Demo recording: a simulated full-throttle run, 2 pulses per revolution, default vehicle.\n"
    "${interval}")

# Dumps an aviation-database file with adbdump and checks the text: with DECODER, that the
# independent Python decoder prints the same; with GOLDEN, that it equals the committed dump.
#   cmake -DADBDUMP=... -DDB=... -DOUT=dir [-DPYTHON=... -DDECODER=...] [-DGOLDEN=...] -P this
file(MAKE_DIRECTORY ${OUT})
if(NOT EXISTS "${DB}")
  message(FATAL_ERROR "no database file ${DB}")
endif()
execute_process(COMMAND ${ADBDUMP} ${DB} OUTPUT_FILE ${OUT}/adbdump.txt RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "adbdump ${DB} failed: ${rc}")
endif()
if(DECODER)
  execute_process(COMMAND ${PYTHON} ${DECODER} ${DB} OUTPUT_FILE ${OUT}/adb_decode.txt RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${DECODER} ${DB} failed: ${rc}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/adbdump.txt ${OUT}/adb_decode.txt
    RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "adbdump and the Python decoder differ on ${DB}: "
      "diff ${OUT}/adbdump.txt ${OUT}/adb_decode.txt")
  endif()
endif()
if(GOLDEN)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/adbdump.txt ${GOLDEN} RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "adbdump of ${DB} differs from ${GOLDEN}: diff ${OUT}/adbdump.txt ${GOLDEN}")
  endif()
endif()

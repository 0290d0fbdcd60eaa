# Runs the packet-table generator for both stores into a scratch directory and fails when its
# output differs from the committed tables in any byte.
#   cmake -DGEN=<gen_iop_pkt_tbl.py> -DSRC=<src/io> -DOUT=<scratch directory> -P iop_pkt_tbl_check.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
foreach(side b c)
  set(f iohub_${side}_pkt_tbl.cpp)
  execute_process(COMMAND python3 "${GEN}" ${side} "${OUT}/${f}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gen_iop_pkt_tbl.py ${side} failed (${rc})")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/${f}" "${SRC}/iohub_${side}/${f}" RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "${SRC}/iohub_${side}/${f} is not what the generator makes; build iop_pkt_tbl_regen")
  endif()
endforeach()

# Runs the tag catalogue generator into a scratch directory and fails when its output differs
# from the committed tables in any byte.
#   cmake -DGEN=<reg_catalog_gen> -DCATALOGUE=<reg_catalog.txt> -DCOMMITTED=<src/kernel/reg>
#         -DVRFY_HEADERS=<the type catalogue's validator headers, a list> -DOUT=<scratch directory>
#         -P reg_catalog_check.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${GEN}" "${CATALOGUE}" "${OUT}" ${VRFY_HEADERS} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "reg_catalog_gen failed (${rc})")
endif()
foreach(f reg_tag_tbl.cpp reg_type_tbl.cpp)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/${f}" "${COMMITTED}/${f}" RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "${COMMITTED}/${f} is not what the catalogue generates; build reg_catalog_regen")
  endif()
endforeach()

# Runs the type catalogue generator into a scratch directory and fails when its output differs
# from the committed validators or self-tests in any byte.
#   cmake -DGEN=<vrfy_catalog_gen> -DCATALOGUE=<vrfy_catalog.txt> -DCOMMITTED=<src/runtime/verify>
#         -DCOMMITTED_TESTS=<src/apps/disptest/vrfy> -DOUT=<scratch directory> -P vrfy_catalog_check.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/verify" "${OUT}/tests")
execute_process(COMMAND "${GEN}" "${CATALOGUE}" "${OUT}/verify" "${OUT}/tests" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vrfy_catalog_gen failed (${rc})")
endif()
foreach(f iop_vrfy.h iop_vrfy.cpp rec_vrfy.h rec_vrfy.cpp)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/verify/${f}" "${COMMITTED}/${f}" RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "${COMMITTED}/${f} is not what the catalogue generates; build vrfy_catalog_regen")
  endif()
endforeach()
foreach(f vrfy_self_tests.h vrfy_self_tests.cpp)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/tests/${f}" "${COMMITTED_TESTS}/${f}" RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "${COMMITTED_TESTS}/${f} is not what the catalogue generates; build vrfy_catalog_regen")
  endif()
endforeach()

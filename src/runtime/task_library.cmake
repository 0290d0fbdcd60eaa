# add_task_library(name [HOST] SOURCES src... [LIBS lib...]): a task library as the system loads it: a
# shared library linked against rtkernel with hidden visibility, binding its own references to
# its own copies (-Bsymbolic) and keeping the symbols of the static runtime libraries it carries
# to itself (--exclude-libs). It exports only its process header tsk_<name>_hdr and
# tsk_app_hdr_ptr, which its sources define with TSK_EXPORT. With HOST the host program links it,
# so that the kernel's weak reference to its header binds when simhost loads.
function(add_task_library name)
  cmake_parse_arguments(T "HOST" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${T_SOURCES})
  # The runtime, the kernel library and the client library come before rtkernel on the link
  # line, searched until nothing more resolves: the library binds their entries to its own
  # copies, never to the kernel's exported ones of the same names.
  target_link_libraries(${name} PRIVATE ${T_LIBS} "$<LINK_GROUP:RESCAN,orl_runtime,krnl_lib,orl_clients,rt_utl>" rtkernel)
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic,--exclude-libs,ALL)
  if(T_HOST)
    # The task libraries of the host program, for the tests that run the whole trainer.
    set_property(GLOBAL APPEND PROPERTY ORL_HOST_TASK_LIBS ${name})
  endif()
  if(T_HOST AND TARGET simhost)
    # simhost names nothing of the library: only the kernel's weak reference does.
    target_link_libraries(simhost PRIVATE -Wl,--push-state,--no-as-needed ${name} -Wl,--pop-state)
  endif()
endfunction()

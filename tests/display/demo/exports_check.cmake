# The task library exports its process header and tsk_app_hdr_ptr and nothing else of its own:
# the dynamic symbols it defines, as nm lists them.
execute_process(COMMAND nm -D --defined-only ${LIB} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIB}")
endif()
string(REGEX MATCHALL "[0-9a-f]+ [A-Za-z] [^\n]+" rows "${out}")
set(names "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^[0-9a-f]+ [A-Za-z] " "" name "${row}")
  # What the linker and the C runtime add to every shared library, and AddressSanitizer's marks
  # of the exported globals.
  if(NOT name MATCHES "^(_init|_fini|_edata|_end|__bss_start|__odr_asan\\..*)$")
    list(APPEND names ${name})
  endif()
endforeach()
list(SORT names)
if(NOT names STREQUAL "tsk_app_hdr_ptr;tsk_cdp_test_hdr")
  message(FATAL_ERROR "exports of ${LIB}: ${names}")
endif()

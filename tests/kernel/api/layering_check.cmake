cmake_minimum_required(VERSION 3.25)
# Checks the include direction of the kernel: public headers include only public headers,
# the utilities include no kernel header but their own, the core includes no header of the
# services above it, and no file outside the kernel reaches the kernel's internal or subsystem
# headers except the kernel's tests and benchmarks.
#   cmake -DKERNEL=<src/kernel> -DSRC=<src> -P layering_check.cmake
file(GLOB public_headers RELATIVE ${KERNEL}/include ${KERNEL}/include/*.h)
file(GLOB utl_headers RELATIVE ${KERNEL}/utl ${KERNEL}/utl/*.h)
set(bad "")

# included_names(file out): the quoted includes of a file.
function(included_names file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  set(names "")
  foreach(l IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" n "${l}")
    list(APPEND names ${n})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Public headers: only public headers (and the C/C++ library, and zlib for the zip records).
file(GLOB files ${KERNEL}/include/*.h)
foreach(f IN LISTS files)
  included_names(${f} names)
  foreach(n IN LISTS names)
    if(NOT n IN_LIST public_headers)
      list(APPEND bad "${f}: includes ${n}, which is not public")
    endif()
  endforeach()
endforeach()

# Utilities: their own headers, the public utility headers, the platform layer.
file(GLOB files ${KERNEL}/utl/*.cpp ${KERNEL}/utl/*.h)
foreach(f IN LISTS files)
  included_names(${f} names)
  foreach(n IN LISTS names)
    if(NOT (n MATCHES "^(utl|mth_|plat_)" OR n IN_LIST utl_headers))
      list(APPEND bad "${f}: the utilities include ${n}")
    endif()
  endforeach()
endforeach()

# The core (task kernel, memory, files) includes no header of the services above it (system
# services, registry, drawing) and of the hardware manager only its internal header, for the
# device table, the block devices and their buffers that file systems and the page cache sit
# on; public headers of the services and more only where the core starts or ends what they run:
# the kernel's own process header names every kernel task's entry, the process manager reads
# the system mode and shows the halt message, and the memory fault entry stamps and logs its
# record.
set(core_may_reach_up tsk/tsk_init.cpp tsk/tsk_proc_mngr.cpp mem/mem_vma.cpp)
# The card loader is a module of the top layer kept with the files it copies: it reads registry
# items, asks on the console, writes the system log and refreshes the display.
list(APPEND core_may_reach_up fil/fil_auto_loader.cpp)
# The file layer's self-tests are entries of the test pages: they run only in the test mode,
# which they read from the system variables.
list(APPEND core_may_reach_up fil/fil_test_code_ws.cpp)
# So is the task manager's self-test, which also reads the debug-output value of the drawing
# interface, and the lookup run, whose test file system holds that value's routine in its tables.
list(APPEND core_may_reach_up tsk/tsk_test.cpp fil/fil_test_lookup_cov.cpp)
# And the memory manager's coverage run, which reads the system mode.
list(APPEND core_may_reach_up mem/mem_test_ws_cov.cpp)
file(GLOB files RELATIVE ${KERNEL} ${KERNEL}/tsk/* ${KERNEL}/mem/* ${KERNEL}/fil/* ${KERNEL}/internal/tsk_krnl.h
     ${KERNEL}/internal/mem_krnl.h ${KERNEL}/internal/fil_krnl.h)
foreach(f IN LISTS files)
  if(f IN_LIST core_may_reach_up)
    continue()
  endif()
  included_names(${KERNEL}/${f} names)
  foreach(n IN LISTS names)
    if(n MATCHES "^(sys|reg|hwm|gdi)_" AND NOT n STREQUAL "hwm_krnl.h")
      list(APPEND bad "${f}: the core includes ${n}")
    endif()
  endforeach()
endforeach()

# Outside the kernel (host, platform): public headers, their own headers, nothing internal.
file(GLOB_RECURSE internal_headers RELATIVE ${KERNEL} ${KERNEL}/internal/*.h ${KERNEL}/tsk/*.h ${KERNEL}/mem/*.h
     ${KERNEL}/fil/*.h ${KERNEL}/sys/*.h ${KERNEL}/reg/*.h ${KERNEL}/hwm/*.h ${KERNEL}/gdi/*.h ${KERNEL}/utl/*.h)
set(internal_names "")
foreach(h IN LISTS internal_headers)
  get_filename_component(n ${h} NAME)
  list(APPEND internal_names ${n})
endforeach()
file(GLOB_RECURSE files ${SRC}/host/*.cpp ${SRC}/host/*.h ${SRC}/platform/*.cpp ${SRC}/platform/*.h)
foreach(f IN LISTS files)
  included_names(${f} names)
  foreach(n IN LISTS names)
    if(n IN_LIST internal_names)
      list(APPEND bad "${f}: includes the kernel's internal ${n}")
    endif()
  endforeach()
endforeach()

if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "Include direction broken:\n${text}")
endif()

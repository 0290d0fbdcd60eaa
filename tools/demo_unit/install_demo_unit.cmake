# Puts the demo unit's nonvolatile memory (UNIT) at NONVOL when nothing is there yet.
# Usage: cmake -DUNIT=<made directory> -DNONVOL=<demo directory>/nonvol -P install_demo_unit.cmake
if(EXISTS "${NONVOL}")
  message(STATUS "Keeping the stored data in ${NONVOL}")
  return()
endif()
file(COPY "${UNIT}/" DESTINATION "${NONVOL}")
message(STATUS "Demo unit configured in ${NONVOL}")

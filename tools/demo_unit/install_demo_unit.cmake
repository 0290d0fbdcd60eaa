# Puts a made demo unit (UNIT: the made directory, whose one folder holds the unit's files) into
# the demo directory's nonvolatile base directory NONVOL as the airframe folder NAME, when
# NONVOL holds no folder of that name yet: the stored data of a folder a trainer has run on is
# never replaced, and the other folders there are left as they are.
# Usage: cmake -DUNIT=<made directory> -DNONVOL=<demo directory>/nonvol -DNAME=<folder> -P install_demo_unit.cmake
if(NOT NAME OR NOT UNIT OR NOT NONVOL)
  message(FATAL_ERROR "install_demo_unit: UNIT, NONVOL and NAME are needed")
endif()
if(EXISTS "${NONVOL}/${NAME}")
  message(STATUS "Keeping the stored data in ${NONVOL}/${NAME}")
  return()
endif()
file(GLOB made LIST_DIRECTORIES true "${UNIT}/*")
set(folders)
foreach(entry IN LISTS made)
  if(IS_DIRECTORY "${entry}")
    list(APPEND folders "${entry}")
  endif()
endforeach()
list(LENGTH folders count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "install_demo_unit: ${UNIT} holds ${count} folders, not the one of a made unit")
endif()
file(MAKE_DIRECTORY "${NONVOL}/${NAME}")
file(COPY "${folders}/" DESTINATION "${NONVOL}/${NAME}")
message(STATUS "Demo unit ${NAME} configured in ${NONVOL}")

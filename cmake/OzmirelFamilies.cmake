# The family registry: one entry per name of problems/families.txt, read from
# its problems/<name>/family.txt and written by scripts/write_registry.sh as
# the header ozmirel_family_registry.h (plain data: name, problem file format,
# sense, Z, rows of A, standard start, memory) that the solver program, the
# file formats and the distributed mode look families up in. A family whose
# family.txt names a format has problems/<name>/<name>_program.cpp, the
# program's table of its check and solve (OZMIREL_FAMILY_PROGRAMS lists them,
# OZMIREL_FAMILY_PROGRAM_NAMES their families).
find_program(OZMIREL_BASH bash REQUIRED)
set(OZMIREL_FAMILY_PROGRAMS "")
set(OZMIREL_FAMILY_PROGRAM_NAMES "")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/scripts/write_registry.sh ${CMAKE_SOURCE_DIR}/cmake/ozmirel_family_registry.h.in)
foreach(family ${OZMIREL_FAMILIES})
  set(file ${CMAKE_SOURCE_DIR}/problems/${family}/family.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} format_line REGEX "^format[ \t]")
  if(format_line)
    set(source ${CMAKE_SOURCE_DIR}/problems/${family}/${family}_program.cpp)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "problems/${family}/family.txt names a format: problems/${family}/${family}_program.cpp must hold its table for the solver program")
    endif()
    list(APPEND OZMIREL_FAMILY_PROGRAMS ${source})
    list(APPEND OZMIREL_FAMILY_PROGRAM_NAMES ${family})
  endif()
endforeach()
execute_process(COMMAND ${OZMIREL_BASH} ${CMAKE_SOURCE_DIR}/scripts/write_registry.sh
                        ${CMAKE_SOURCE_DIR}/problems ${OZMIREL_GENERATED}/ozmirel_family_registry.h
                RESULT_VARIABLE registry_failed ERROR_VARIABLE registry_error)
if(registry_failed)
  message(FATAL_ERROR "the family registry: ${registry_error}")
endif()

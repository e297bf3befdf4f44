# ozmirel_add_mex(name entry.cpp [SOURCES more.cpp ...] [LIBS -lfoo ...])
# Links one MEX file with `mkoctfile --mex`, against the core library and the
# BLAS/LAPACK flags Octave itself reports, into ${OZMIREL_MEX_DIR}; the .m help
# twin beside the entry is copied there too. Paths are relative to the source root.
if(OZMIREL_WITH_MEX)
  find_program(OZMIREL_MKOCTFILE mkoctfile REQUIRED)
  execute_process(COMMAND ${OZMIREL_MKOCTFILE} -p BLAS_LIBS
                  OUTPUT_VARIABLE OZMIREL_OCT_BLAS OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${OZMIREL_MKOCTFILE} -p LAPACK_LIBS
                  OUTPUT_VARIABLE OZMIREL_OCT_LAPACK OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(OZMIREL_OCT_BLAS)
  separate_arguments(OZMIREL_OCT_LAPACK)
  set(OZMIREL_MEX_DIR ${CMAKE_BINARY_DIR}/mex)
  # Every project header: an entry is rebuilt when any of them changes.
  file(GLOB_RECURSE OZMIREL_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/kernel/*.h
       ${CMAKE_SOURCE_DIR}/adm/*.h ${CMAKE_SOURCE_DIR}/matlab/*.h
       ${CMAKE_SOURCE_DIR}/problems/*.h ${CMAKE_SOURCE_DIR}/eig/*.h ${CMAKE_SOURCE_DIR}/lowrank/*.h)
  file(MAKE_DIRECTORY ${OZMIREL_MEX_DIR})
  # mkoctfile takes extra compiler and linker flags from the environment
  set(OZMIREL_MKOCTFILE_CMD ${OZMIREL_MKOCTFILE})
  if(OZMIREL_SANITIZE)
    string(REPLACE ";" " " san "${OZMIREL_SAN_FLAGS}")
    set(OZMIREL_MKOCTFILE_CMD ${CMAKE_COMMAND} -E env "CXXFLAGS=-O2 -g ${san}" "LDFLAGS=${san}"
        ${OZMIREL_MKOCTFILE})
  endif()
endif()

function(ozmirel_add_mex name entry)
  if(NOT OZMIREL_WITH_MEX)
    return()
  endif()
  cmake_parse_arguments(MEX "" "" "SOURCES;LIBS" ${ARGN})
  # the BLAS thread lookup of the host glue uses dlsym
  if(CMAKE_DL_LIBS)
    list(APPEND MEX_LIBS -l${CMAKE_DL_LIBS})
  endif()
  set(sources ${entry} matlab/mex_host.cpp matlab/mex_args.cpp matlab/blas_threads.cpp
      ${MEX_SOURCES})
  list(TRANSFORM sources PREPEND ${CMAKE_SOURCE_DIR}/)
  set(out ${OZMIREL_MEX_DIR}/${name}.mex)
  get_filename_component(entry_dir ${CMAKE_SOURCE_DIR}/${entry} DIRECTORY)
  # mkoctfile leaves its objects in the working directory: one per plug-in.
  set(work ${CMAKE_BINARY_DIR}/mexobj/${name})
  file(MAKE_DIRECTORY ${work})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${OZMIREL_MKOCTFILE_CMD} --mex -o ${out} -I${OZMIREL_GENERATED}
            -I${CMAKE_SOURCE_DIR}/kernel ${sources} $<TARGET_FILE:ozmirel_core>
            ${MEX_LIBS} ${OZMIREL_OCT_LAPACK} ${OZMIREL_OCT_BLAS}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${entry_dir}/${name}.m ${OZMIREL_MEX_DIR}/${name}.m
    DEPENDS ${sources} ozmirel_core ${entry_dir}/${name}.m ${OZMIREL_HEADERS}
            ${OZMIREL_GENERATED}/ozmirel_config.h
    WORKING_DIRECTORY ${work}
    COMMENT "mkoctfile --mex ${name}"
    VERBATIM)
  add_custom_target(${name}_mex ALL DEPENDS ${out})
  set_property(GLOBAL APPEND PROPERTY OZMIREL_MEX_TARGETS ${name}_mex)
endfunction()

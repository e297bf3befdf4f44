# The distributed solve's sources (paths from the source root), read by
# solve/CMakeLists.txt in a build with MPI and ScaLAPACK. Debian's ScaLAPACK
# takes 32-bit integers: under OZMIREL_BLAS_INT64 the program keeps the stub.
if(NOT OZMIREL_BLAS_INT64)
  set(OZMIREL_DIST_SOURCES dist/dist_solve.cpp dist/dist_steps.cpp dist/dist_layout.cpp
                           dist/dist_family.cpp dist/dist_one_rank.cpp)
endif()

# Locates the C libraries the engine wraps: ANN (kd-trees), GSL (eigensolver),
# UMFPACK (sparse LU) and Embree 3 (ray casting), as Debian installs them.
# Defines imported targets Plexo::ANN, Plexo::GSL, Plexo::UMFPACK and
# Plexo::Embree.
find_package(GSL REQUIRED)

find_path(ANN_INCLUDE_DIR ANN/ANN.h)
find_library(ANN_LIBRARY NAMES ANN ann)
find_path(UMFPACK_INCLUDE_DIR umfpack.h PATH_SUFFIXES suitesparse)
find_library(UMFPACK_LIBRARY umfpack)
find_library(AMD_LIBRARY amd)
find_library(SUITESPARSECONFIG_LIBRARY suitesparseconfig)
find_path(EMBREE_INCLUDE_DIR embree3/rtcore.h)
find_library(EMBREE_LIBRARY embree3)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(PlexoDeps REQUIRED_VARS
  ANN_INCLUDE_DIR ANN_LIBRARY UMFPACK_INCLUDE_DIR UMFPACK_LIBRARY
  AMD_LIBRARY SUITESPARSECONFIG_LIBRARY EMBREE_INCLUDE_DIR EMBREE_LIBRARY)

if(PlexoDeps_FOUND AND NOT TARGET Plexo::ANN)
  add_library(Plexo::ANN UNKNOWN IMPORTED)
  set_target_properties(Plexo::ANN PROPERTIES IMPORTED_LOCATION ${ANN_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${ANN_INCLUDE_DIR})
  add_library(Plexo::GSL INTERFACE IMPORTED)
  target_link_libraries(Plexo::GSL INTERFACE GSL::gsl GSL::gslcblas)
  add_library(Plexo::UMFPACK INTERFACE IMPORTED)
  target_include_directories(Plexo::UMFPACK INTERFACE ${UMFPACK_INCLUDE_DIR})
  target_link_libraries(Plexo::UMFPACK INTERFACE ${UMFPACK_LIBRARY} ${AMD_LIBRARY}
    ${SUITESPARSECONFIG_LIBRARY})
  add_library(Plexo::Embree UNKNOWN IMPORTED)
  set_target_properties(Plexo::Embree PROPERTIES IMPORTED_LOCATION ${EMBREE_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${EMBREE_INCLUDE_DIR})
endif()

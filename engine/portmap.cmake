# Port mappings asked of the home router: the plain values with the other
# plain parts, the router's protocols (UPnP IGD, NAT-PMP) beside the links.
target_sources(vessa_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/KPortMapping.cpp)
pkg_check_modules(MINIUPNPC REQUIRED IMPORTED_TARGET miniupnpc)
find_path(NATPMP_INCLUDE_DIR natpmp.h REQUIRED)
find_library(NATPMP_LIBRARY natpmp REQUIRED)
target_sources(vessa_net PRIVATE ${CMAKE_CURRENT_LIST_DIR}/KPortMapper.cpp)
target_include_directories(vessa_net PRIVATE ${NATPMP_INCLUDE_DIR})
target_link_libraries(vessa_net PUBLIC PkgConfig::MINIUPNPC ${NATPMP_LIBRARY} Threads::Threads)

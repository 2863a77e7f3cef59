# Packet links of online matches: ENet over UDP, and the in-memory link of the tests.
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
target_link_libraries(vessa_engine PUBLIC PkgConfig::ENET)
target_sources(vessa_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KEnetLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KMemoryLink.cpp
)

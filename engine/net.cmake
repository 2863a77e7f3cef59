# Packet links of online matches: ENet over UDP, and the in-memory link of the tests.
# The network link over ENet, for the game and the headless tool.
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
add_library(vessa_net STATIC ${CMAKE_CURRENT_LIST_DIR}/KEnetLink.cpp)
target_link_libraries(vessa_net PUBLIC vessa_core PkgConfig::ENET)
target_link_libraries(vessa_engine PUBLIC vessa_net)

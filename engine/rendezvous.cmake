# The rendezvous server's link: the system's random source and the
# in-memory broker of the tests in the plain part, the MQTT client beside
# the ENet link.
target_sources(vessa_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SecureRandom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KMemoryBroker.cpp
)
pkg_check_modules(MOSQUITTO REQUIRED IMPORTED_TARGET libmosquitto)
target_sources(vessa_net PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KMqttLink.cpp
)
target_link_libraries(vessa_net PUBLIC PkgConfig::MOSQUITTO)
# Connections between homes: ICE over libnice.
pkg_check_modules(NICE REQUIRED IMPORTED_TARGET nice)
target_sources(vessa_net PRIVATE ${CMAKE_CURRENT_LIST_DIR}/KIceLink.cpp)
target_link_libraries(vessa_net PUBLIC PkgConfig::NICE)

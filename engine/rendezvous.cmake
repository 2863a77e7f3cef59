# The rendezvous server's link: the system's random source and the
# in-memory broker of the tests in the plain part, the MQTT client beside
# the ENet link with this machine's addresses.
target_sources(vessa_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SecureRandom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KMemoryBroker.cpp
)
pkg_check_modules(MOSQUITTO REQUIRED IMPORTED_TARGET libmosquitto)
target_sources(vessa_net PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KMqttLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocalAddresses.cpp
)
target_link_libraries(vessa_net PUBLIC PkgConfig::MOSQUITTO)

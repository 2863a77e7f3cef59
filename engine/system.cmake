# Random generator, paths, clock, error reports, logs and input.
target_sources(vessa_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KRandom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuitSignals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ErrorBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserFolders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegularFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KSdlInput.cpp
)
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/KSystem.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS VESSA_DATA_FROM_BINARY="${VESSA_DATA_FROM_BINARY}")

# Sound effects and streamed module music.
target_sources(vessa_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KSample.cpp
)

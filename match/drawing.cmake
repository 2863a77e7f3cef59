# The game's match screen: pictures, HUD, transitions, pause and the rematch
# question around the shared match flow.
target_sources(vessa_logic PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BoardSounds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameMatchScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MatchHud.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MatchPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplayViewer.cpp
)

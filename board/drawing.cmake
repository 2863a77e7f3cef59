# The drawing of a Board (it reads the Board; the match flow steps it).
target_sources(vessa_logic PRIVATE ${CMAKE_CURRENT_LIST_DIR}/BoardDrawing.cpp)

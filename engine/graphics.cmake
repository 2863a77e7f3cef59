# Window, OpenGL context, frame pacing, picture loading and drawing.
find_package(OpenGL REQUIRED)
find_package(JPEG REQUIRED)
target_sources(vessa_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KGraphic.cpp
)
target_link_libraries(vessa_engine PUBLIC OpenGL::GL JPEG::JPEG)

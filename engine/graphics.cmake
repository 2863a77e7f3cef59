# Window, OpenGL context, frame pacing, picture loading and drawing.
find_package(OpenGL REQUIRED)
find_package(JPEG REQUIRED)
find_package(X11 REQUIRED)
target_sources(vessa_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KGraphic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawRecorder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpriteProgram.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InkMap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PictureBuffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TgaReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JpegReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowCopy.cpp
)
target_link_libraries(vessa_engine PUBLIC OpenGL::GL JPEG::JPEG X11::X11)
# The fuzzers need coverage of the picture readers they drive.
if(VESSA_FUZZ)
  target_compile_options(vessa_engine PRIVATE -fsanitize=fuzzer-no-link)
endif()

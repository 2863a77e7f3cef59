# Sound effects and streamed module music: SDL's audio output, our own
# mixer, libvorbisfile for OGG and DUMB for the music module.
target_sources(vessa_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KSample.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundVolume.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Mixer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PeakLimiter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Resampler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WavReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OggReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModuleStream.cpp
)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
find_path(DUMB_INCLUDE_DIR dumb.h REQUIRED)
find_library(DUMB_LIBRARY NAMES dumb REQUIRED)
target_include_directories(vessa_engine PRIVATE ${DUMB_INCLUDE_DIR})
target_link_libraries(vessa_engine PUBLIC PkgConfig::VORBISFILE ${DUMB_LIBRARY} m ${CMAKE_DL_LIBS})

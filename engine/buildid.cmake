# The build id: the project version and the commit the tree was configured
# from; "unknown" without git.
set(VESSA_VERSION 1.0)
if(PROJECT_VERSION)
  set(VESSA_VERSION ${PROJECT_VERSION})
endif()
set(VESSA_COMMIT unknown)
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=12 HEAD
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0 AND commit MATCHES "^[0-9a-f]+$")
    set(VESSA_COMMIT ${commit})
  endif()
endif()
set(VESSA_BUILD_ID "${VESSA_VERSION}+${VESSA_COMMIT}")
target_sources(vessa_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/BuildId.cpp)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/BuildId.cpp PROPERTIES
  COMPILE_DEFINITIONS "VESSA_BUILD_ID=\"${VESSA_BUILD_ID}\"")
message(STATUS "Build id: ${VESSA_BUILD_ID}")

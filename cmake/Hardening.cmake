# Debian's standard build flags (dpkg-buildflags) with every hardening
# feature: stack protector, fortified functions, format checks, full RELRO
# with immediate binding; PIE stays the compiler's default, as on Debian.
# Stack clash protection and control-flow protection, which dpkg-buildflags
# adds only from Debian 13 on, are added where the compiler has them, so
# hardening-check finds every feature. Release builds (tools/dev.sh play, test
# and package) take them; the sanitizer and fuzz builds leave them out, as
# the sanitizers replace the fortified functions. The optimisation and debug
# levels stay the build type's own.
option(VESSA_HARDENING "Build Release with Debian's hardening flags (dpkg-buildflags)" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(VESSA_HARDENING AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT (VESSA_SANITIZE OR VESSA_TSAN OR VESSA_FUZZ))
  if(NOT DPKG_BUILDFLAGS)
    message(FATAL_ERROR "dpkg-buildflags (package dpkg-dev) is needed for the hardening flags; "
                        "-DVESSA_HARDENING=OFF builds without them")
  endif()
  function(vessa_buildflags name out)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${name}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(O.*|g)$")
    list(JOIN flags " " flags)
    set(${out} "${flags}" PARENT_SCOPE)
  endfunction()
  vessa_buildflags(CPPFLAGS cppflags)
  vessa_buildflags(CFLAGS cflags)
  vessa_buildflags(CXXFLAGS cxxflags)
  vessa_buildflags(LDFLAGS ldflags)
  include(CheckCXXCompilerFlag)
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "VESSA_HAS${flag}" has)
    check_cxx_compiler_flag(${flag} ${has})
    if(${has} AND NOT cxxflags MATCHES "${flag}")
      string(APPEND cflags " ${flag}")
      string(APPEND cxxflags " ${flag}")
    endif()
  endforeach()
  string(APPEND CMAKE_C_FLAGS_RELEASE " ${cppflags} ${cflags}")
  string(APPEND CMAKE_CXX_FLAGS_RELEASE " ${cppflags} ${cxxflags}")
  foreach(kind EXE SHARED MODULE)
    string(APPEND CMAKE_${kind}_LINKER_FLAGS_RELEASE " ${ldflags}")
  endforeach()
endif()

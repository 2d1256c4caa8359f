# Layer rules: the core of a subsystem, src/common and the port headers are plain C++.
# They may link only other plain layers; no Qt, no database or network library.
# zt_check_layers() verifies this after every target has been declared.

set_property(GLOBAL PROPERTY ZT_PLAIN_TARGETS "")
set(ZT_PLAIN_ALLOWED zt_common zt_ports fmt::fmt)

# A library that must stay free of Qt and vendor headers.
function(zt_plain_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  set_property(GLOBAL APPEND PROPERTY ZT_PLAIN_TARGETS ${name})
endfunction()

# A subsystem core: plain library linking common and the ports.
function(zt_core_library name)
  zt_plain_library(${name} ${ARGN})
  target_link_libraries(${name} PUBLIC zt_common zt_ports)
endfunction()

function(zt_check_layers)
  get_property(plain GLOBAL PROPERTY ZT_PLAIN_TARGETS)
  foreach(t IN LISTS plain)
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(libs)
      foreach(l IN LISTS libs)
        if(NOT l IN_LIST ZT_PLAIN_ALLOWED AND NOT l IN_LIST plain)
          message(FATAL_ERROR "Layer violation: ${t} links ${l}; core and common code may link only plain layers")
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()

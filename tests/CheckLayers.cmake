# Fails when plain layers (src/common, the port headers, subsystem cores) include a
# Qt or vendor header. Run by ctest as the test "layering".
file(GLOB plain_files
  ${SRC}/common/*.h ${SRC}/common/*.cpp
  ${SRC}/platform/*.h ${SRC}/platform/*.cpp
  ${SRC}/*/core/*.h ${SRC}/*/core/*.cpp)
set(violations "")
foreach(f IN LISTS plain_files)
  file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "<(Q[A-Za-z]*|Qt[A-Za-z]*/|sql|sqlext|sqlite3|curl/|nlohmann/|odbc)")
      list(APPEND violations "${f}: ${line}")
    endif()
    if(line MATCHES "\"(widgets|app)/" OR line MATCHES "\"[a-z]+/ui/" OR line MATCHES "\"platform/[a-z]+/")
      list(APPEND violations "${f}: ${line}")
    endif()
  endforeach()
endforeach()
if(violations)
  string(REPLACE ";" "\n" text "${violations}")
  message(FATAL_ERROR "Plain layers include Qt, vendor or upper-layer headers:\n${text}")
endif()
list(LENGTH plain_files count)
message(STATUS "Checked ${count} files of the plain layers")

# cmake -DREADELF=... -DBINARY=build/quorl-quiz -P start_libraries.cmake
#
# The libraries the game's binary needs at start (its NEEDED entries) hold
# none of those the studio service draws or reaches PostgreSQL with.
execute_process(COMMAND ${READELF} -d ${BINARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "readelf -d ${BINARY} failed")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" needed "${dynamic}")
if(NOT needed MATCHES "libSDL2")
  message(FATAL_ERROR "no NEEDED entries read from ${BINARY}:\n${dynamic}")
endif()
set(off_start)
foreach(entry IN LISTS needed)
  if(entry MATCHES "\\[(lib(pqxx|pq|pangocairo|pangoft2|pango|rsvg|cairo)[-.][^]]*)\\]")
    list(APPEND off_start ${CMAKE_MATCH_1})
  endif()
endforeach()
if(off_start)
  message(FATAL_ERROR "${BINARY} needs at start what only the service's modules should: ${off_start}")
endif()

# What the checks of the sources run with cmake -P share (CheckIncludeLayers.cmake,
# CheckLocaleFreeNumbers.cmake, CheckRulesIncludes.cmake).

# The .cpp and .h files below root (and below its folders), as paths from root, but for those
# whose path from root matches skip (none when skip is empty).
function(qv_sources_below root skip out)
  file(GLOB_RECURSE sources RELATIVE ${root} ${root}/*.cpp ${root}/*.h)
  if(skip)
    list(FILTER sources EXCLUDE REGEX "${skip}")
  endif()
  set(${out} "${sources}" PARENT_SCOPE)
endfunction()

# Fails the check when the list named list_name holds any failure: what heading says, then each
# failure on a line of its own.
function(qv_fail_on list_name heading)
  if(${list_name})
    list(JOIN ${list_name} "\n  " text)
    message(FATAL_ERROR "${heading}:\n  ${text}")
  endif()
endfunction()

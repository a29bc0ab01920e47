# What keeps a build from scratch short on a small machine: unity builds (the sources of one
# library or test program compiled eight to a translation unit), the test programs' own code
# compiled without optimisation (the libraries they test keep theirs), ccache, and lld.

# Release optimises as RelWithDebInfo does (-O2 rather than -O3, which compiles slower and
# is not what the benchmarks were measured with).
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
# Compiler stages talk through pipes rather than temporary files.
add_compile_options(-pipe)

option(QV_UNITY_BUILD "Compile the sources of a target eight to a translation unit" ON)
set(CMAKE_UNITY_BUILD ${QV_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# lld links the test programs several times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QV_HAVE_LLD)
if(QV_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Sources that a unity build compiles on their own: each defines a file-local name (in an
# unnamed namespace) that another source of its target defines too. A new such clash shows as
# a "redefinition" error in a unity_<n>_cxx.cxx file: rename the file-local name, or list the
# file here.
include(${CMAKE_CURRENT_LIST_DIR}/UnityAlone.cmake)

# qv_build_speed(<target> [TEST])
# TEST: a test program or test support library, its own code compiled without optimisation.
function(qv_build_speed target)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  if(ARG_TEST)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    get_filename_component(source ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    if(relative IN_LIST QV_UNITY_ALONE)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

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
# qv_unity_share(<file name>...): sources of QV_UNITY_ALONE that share no file-local name with
# each other, compiled together.
macro(qv_unity_share)
  list(APPEND QV_UNITY_ALONE ${ARGN})
  string(MD5 share_id "${ARGN}")
  foreach(share_name ${ARGN})
    set(QV_UNITY_SHARE_${share_name} alone_${share_id})
  endforeach()
endmacro()
include(${CMAKE_CURRENT_LIST_DIR}/UnityAlone.cmake)
set(QV_UNITY_ALONE_NAMES)
foreach(alone ${QV_UNITY_ALONE})
  get_filename_component(alone ${alone} NAME)
  list(APPEND QV_UNITY_ALONE_NAMES ${alone})
endforeach()

# qv_build_speed(<target> [TEST])
# TEST: a test program or test support library, its own code compiled without optimisation.
# The sources of the target go eight to a translation unit in the order they are listed; a
# source listed in QV_UNITY_ALONE (by its file name) is compiled on its own, or with the others
# named in its qv_unity_share() line. A target none of whose sources declares a Qt object has
# no moc step.
function(qv_build_speed target)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  if(ARG_TEST)
    # A test's fixture in an unnamed namespace is the base of the classes its tests make; gcc
    # warns of that in any source it takes for an included one, which every source of a unity
    # translation unit is.
    target_compile_options(${target} PRIVATE -O0 -Wno-subobject-linkage)
  endif()
  get_target_property(sources ${target} SOURCES)
  set(needs_moc FALSE)
  set(count 0)
  foreach(source ${sources})
    get_filename_component(source ${source} ABSOLUTE)
    get_filename_component(name ${source} NAME)
    if(NOT needs_moc AND EXISTS ${source})
      file(STRINGS ${source} qt_object REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
      if(qt_object)
        set(needs_moc TRUE)
      endif()
    endif()
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    if(name IN_LIST QV_UNITY_ALONE_NAMES)
      if(DEFINED QV_UNITY_SHARE_${name})
        set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${QV_UNITY_SHARE_${name}})
      else()
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    else()
      math(EXPR batch "${count} / ${CMAKE_UNITY_BUILD_BATCH_SIZE}")
      set_source_files_properties(${source} PROPERTIES UNITY_GROUP batch_${batch})
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  if(NOT needs_moc)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  endif()
endfunction()

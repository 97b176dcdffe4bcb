# zem_subsystem(<name> [DEPENDS <lib>...])
# Builds every .cc file of the calling folder into the library <name>: static,
# or shared with ZEM_SHARED_LIBS (the sanitizer build, whose test programs
# would otherwise each carry a full instrumented copy of every library).
# Headers are included by their path from the top of the tree
# ("foundation/gtext.h"), so a dependency between subsystems is visible at
# every include. A folder that so far holds only headers becomes an
# INTERFACE library.
function(zem_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  if(sources)
    if(ZEM_SHARED_LIBS)
      add_library(${name} SHARED ${sources})
    else()
      add_library(${name} STATIC ${sources})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

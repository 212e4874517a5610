# The engine's layers: its folders from the bottom up. A folder's libraries
# link, and its files include, only what lies in the folders before it (and
# anything outside the engine); a library links only libraries of its own
# folder declared before it. Configuration fails on any other dependency, so
# the folders can never call each other in a circle (static libraries that
# name each other would be accepted by CMake and linked in a loop).
set(ENGINE_LAYERS disk config resscript digest archive transfer report game release stats status flow module)

# engine_library(<target> [FOLDER <folder>]): records a library of the engine
# folder whose CMakeLists.txt declares it (or of <folder>).
function(engine_library target)
  cmake_parse_arguments(ARG "" "FOLDER" "" ${ARGN})
  if(ARG_FOLDER)
    set(folder ${ARG_FOLDER})
  else()
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  list(FIND ENGINE_LAYERS ${folder} level)
  if(level EQUAL -1)
    message(FATAL_ERROR "engine library ${target}: ${folder}/ has no place in ENGINE_LAYERS (engine/cmake/EngineLayers.cmake)")
  endif()
  get_property(declared GLOBAL PROPERTY TESSARIA_ENGINE_LIBRARIES)
  list(LENGTH declared order)
  set_target_properties(${target} PROPERTIES TESSARIA_ENGINE_LEVEL ${level} TESSARIA_ENGINE_ORDER ${order})
  set_property(GLOBAL APPEND PROPERTY TESSARIA_ENGINE_LIBRARIES ${target})
endfunction()

# Fails configuration when a recorded library links a library that is not
# below it.
function(engine_check_links)
  get_property(libraries GLOBAL PROPERTY TESSARIA_ENGINE_LIBRARIES)
  foreach(library IN LISTS libraries)
    get_target_property(level ${library} TESSARIA_ENGINE_LEVEL)
    get_target_property(order ${library} TESSARIA_ENGINE_ORDER)
    get_target_property(type ${library} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${library} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${library} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    list(GET ENGINE_LAYERS ${level} folder)
    foreach(linked IN LISTS links)
      if(NOT TARGET ${linked})
        continue()
      endif()
      get_target_property(linkedLevel ${linked} TESSARIA_ENGINE_LEVEL)
      if(linkedLevel STREQUAL "linkedLevel-NOTFOUND")
        continue()  # not of the engine
      endif()
      get_target_property(linkedOrder ${linked} TESSARIA_ENGINE_ORDER)
      list(GET ENGINE_LAYERS ${linkedLevel} linkedFolder)
      if(linkedLevel GREATER level)
        message(FATAL_ERROR "engine layers: ${library} (${folder}/) links ${linked} of ${linkedFolder}/, which lies above it")
      elseif(linkedLevel EQUAL level AND NOT linkedOrder LESS order)
        message(FATAL_ERROR "engine layers: ${library} links ${linked}, declared after it in ${folder}/")
      endif()
    endforeach()
  endforeach()
endfunction()

# Fails configuration when a file of a layer folder under <root> (tests
# aside) includes a header of a folder above it ("status/i_status.h" from
# game/, say).
function(engine_check_includes root)
  set(pattern "^[ \t]*#[ \t]*include[ \t]+\"([a-z_]+)/")
  foreach(folder IN LISTS ENGINE_LAYERS)
    list(FIND ENGINE_LAYERS ${folder} level)
    file(GLOB files ${root}/${folder}/*.h ${root}/${folder}/*.cpp)
    foreach(file IN LISTS files)
      file(STRINGS ${file} includes REGEX "${pattern}")
      foreach(line IN LISTS includes)
        string(REGEX MATCH "${pattern}" match "${line}")
        list(FIND ENGINE_LAYERS "${CMAKE_MATCH_1}" includedLevel)
        if(includedLevel GREATER level)
          file(RELATIVE_PATH name ${root} ${file})
          message(FATAL_ERROR "engine layers: ${name} includes a header of ${CMAKE_MATCH_1}/, which lies above ${folder}/")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# How a library hands its headers to its users.
#
#   tessaria_export_folder(<target> <folder> [PRIVATE])
#
# Lets the users of <target> (or, with PRIVATE, only its own sources) include
# the headers of <folder> (relative to the source root) by their rooted name,
# "<folder>/<file>.h", and nothing else of the tree. The include directory is
# a folder of the build tree holding only a link named <folder> to the source
# folder: exporting the source root instead would let every user include any
# header of the tree (an engine layer the headers of a layer above it).
function(tessaria_export_folder target folder)
  cmake_parse_arguments(ARG "PRIVATE" "" "" ${ARGN})
  string(REPLACE "/" "_" key ${folder})
  set(root ${CMAKE_BINARY_DIR}/exported/${key})
  set(link ${root}/${folder})
  if(NOT IS_SYMLINK ${link})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(ARG_PRIVATE)
    set(scope PRIVATE)
  elseif(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  else()
    set(scope PUBLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# zlib for the portable libraries, one target in every tree: Debian's MinGW
# build (dep::zlib) in the Windows tree, the host's zlib in the native and
# fuzz trees. Link tessaria_zlib instead of choosing per folder.
add_library(tessaria_zlib INTERFACE)
if(TESSARIA_WINDOWS)
  target_link_libraries(tessaria_zlib INTERFACE dep::zlib)
else()
  find_package(ZLIB REQUIRED)
  target_link_libraries(tessaria_zlib INTERFACE ZLIB::ZLIB)
endif()

# zstd for the portable libraries, one target in every tree: the cross-built
# static library (dep::zstd, scripts/build-deps.sh) in the Windows tree, the
# host's (Debian libzstd-dev) in the native and fuzz trees.
add_library(tessaria_zstd INTERFACE)
if(TESSARIA_WINDOWS)
  target_link_libraries(tessaria_zstd INTERFACE dep::zstd)
else()
  find_path(TESSARIA_ZSTD_INCLUDE zstd.h REQUIRED)
  find_library(TESSARIA_ZSTD_LIBRARY zstd REQUIRED)
  target_include_directories(tessaria_zstd INTERFACE ${TESSARIA_ZSTD_INCLUDE})
  target_link_libraries(tessaria_zstd INTERFACE ${TESSARIA_ZSTD_LIBRARY})
endif()

# Imported targets for the third-party libraries that scripts/build-deps.sh
# builds (static, i686 MinGW). TESSARIA_DEPS is the prefix it prints.
set(TESSARIA_DEPS "" CACHE PATH "Prefix of the dependencies built by scripts/build-deps.sh")
if(NOT TESSARIA_DEPS OR NOT EXISTS "${TESSARIA_DEPS}/.complete")
  message(FATAL_ERROR "TESSARIA_DEPS must name the prefix printed by scripts/build-deps.sh")
endif()

function(_tessaria_import name lib)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    IMPORTED_LOCATION "${TESSARIA_DEPS}/lib/${lib}"
    INTERFACE_INCLUDE_DIRECTORIES "${TESSARIA_DEPS}/include;${ARGN}")
endfunction()

_tessaria_import(dep::crypto libcrypto.a)
set_property(TARGET dep::crypto PROPERTY INTERFACE_LINK_LIBRARIES ws2_32 crypt32 bcrypt)
_tessaria_import(dep::ssl libssl.a)
set_property(TARGET dep::ssl PROPERTY INTERFACE_LINK_LIBRARIES dep::crypto)
_tessaria_import(dep::curl libcurl.a)
set_property(TARGET dep::curl PROPERTY INTERFACE_LINK_LIBRARIES dep::ssl dep::crypto ws2_32 crypt32 wldap32 bcrypt)
set_property(TARGET dep::curl PROPERTY INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB)

# zlib comes from Debian's libz-mingw-w64-dev, inside the toolchain's root.
find_library(TESSARIA_ZLIB NAMES libz.a z REQUIRED)
add_library(dep::zlib STATIC IMPORTED GLOBAL)
set_target_properties(dep::zlib PROPERTIES IMPORTED_LOCATION "${TESSARIA_ZLIB}")

_tessaria_import(dep::minizip libminizip.a "${TESSARIA_DEPS}/include/minizip")
set_property(TARGET dep::minizip PROPERTY INTERFACE_LINK_LIBRARIES dep::zlib)
_tessaria_import(dep::lzma liblzmasdk.a "${TESSARIA_DEPS}/include/lzma")
_tessaria_import(dep::tinyxml libtinyxml.a "${TESSARIA_DEPS}/include/tinyxml")
_tessaria_import(dep::zstd libzstd.a)

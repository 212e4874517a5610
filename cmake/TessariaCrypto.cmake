# OpenSSL's libcrypto for the portable libraries, one target in every tree:
# the cross-built static library (dep::crypto) in the Windows tree, the host's
# (Debian libssl-dev) in the native and fuzz trees. Release signing (Ed25519)
# and SHA-256 go through its EVP interface.
add_library(tessaria_crypto INTERFACE)
if(TESSARIA_WINDOWS)
  target_link_libraries(tessaria_crypto INTERFACE dep::crypto)
else()
  find_package(OpenSSL REQUIRED COMPONENTS Crypto)
  target_link_libraries(tessaria_crypto INTERFACE OpenSSL::Crypto)
endif()

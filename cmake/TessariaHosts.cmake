# Every host the engine calls when no INI file names one: CMake cache
# variables, set by an operator when configuring a release build, e.g.
#
#   cmake -S . -B build/win ... \
#     -DTESSARIA_DEFAULT_SERVER_BASE_URL=http://update.example.com/tessaria/update/
#
# In this repository every default is 127.0.0.1 port 9, where nothing listens:
# no build of ours sends anything off the machine. The INI keys that override
# each of them at run time are listed in the README ("Hosts and keys"). The
# statistics endpoints are shared with the launcher; its other hosts are
# declared with its settings (launcher/settings/CMakeLists.txt).
set(TESSARIA_UNROUTED_HOST "http://127.0.0.1:9")

# tessaria_host(<variable> <default> <doc>): one host setting of the cache.
# A build folder configured before a default changed keeps what its cache
# holds: set the variable or configure a new folder.
function(tessaria_host name default doc)
  set(${name} "${default}" CACHE STRING "${doc}")
endfunction()

tessaria_host(TESSARIA_DEFAULT_SERVER_BASE_URL "${TESSARIA_UNROUTED_HOST}/tessaria/update/"
  "Update server base URL the engine uses when configload.ini names none")
tessaria_host(TESSARIA_STATS_DOMESTIC_URL "${TESSARIA_UNROUTED_HOST}/tessaria"
  "Statistics report endpoint of the domestic edition (gameEnv 0)")
tessaria_host(TESSARIA_STATS_INTERNAL_URL "${TESSARIA_UNROUTED_HOST}/tessaria"
  "Statistics report endpoint of internal builds (gameEnv 1 to 9 and negative)")
tessaria_host(TESSARIA_STATS_OVERSEAS_URL "${TESSARIA_UNROUTED_HOST}/tessaria"
  "Statistics report endpoint of the overseas edition (gameEnv 10 and above)")

# Not a host, but read beside them by the engine and the launcher: a PEM file
# of roots trusted besides the system store (HTTPS_CA_FILE in the INI files).
set(TESSARIA_HTTPS_CA_FILE "" CACHE STRING "PEM file of roots trusted besides the system store (empty: none)")

# Not a host either: the public key of the operator's release signing key
# (64 hexadecimal digits, the raw Ed25519 key; RELEASE_PUBLIC_KEY of
# configbase.ini wins over it). Empty: releases are not checked for a
# signature.
set(TESSARIA_RELEASE_PUBLIC_KEY "" CACHE STRING "Ed25519 public key of signed releases, 64 hex digits (empty: none)")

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

set(_tessaria_hosts
  TESSARIA_DEFAULT_SERVER_BASE_URL "${TESSARIA_UNROUTED_HOST}/tessaria/update/"
    "Update server base URL the engine uses when configload.ini names none"
  TESSARIA_STATS_DOMESTIC_URL "${TESSARIA_UNROUTED_HOST}/tessaria"
    "Statistics report endpoint of the domestic edition (gameEnv 0)"
  TESSARIA_STATS_INTERNAL_URL "${TESSARIA_UNROUTED_HOST}/tessaria"
    "Statistics report endpoint of internal builds (gameEnv 1 to 9 and negative)"
  TESSARIA_STATS_OVERSEAS_URL "${TESSARIA_UNROUTED_HOST}/tessaria"
    "Statistics report endpoint of the overseas edition (gameEnv 10 and above)")

# Build trees configured before the defaults moved to the loopback address
# keep the old private-network and example hosts in their cache: those are
# replaced (a value an operator chose is kept).
set(_tessaria_retired_hosts
  "http://10.10.0.2/tessaria/update/"
  "http://10.10.0.3:8080/tessaria"
  "http://stats.tessaria-cn.example/tessaria"
  "http://stats.tessaria-global.example/tessaria")

list(LENGTH _tessaria_hosts _count)
math(EXPR _last "${_count} - 1")
foreach(i RANGE 0 ${_last} 3)
  math(EXPR j "${i} + 1")
  math(EXPR k "${i} + 2")
  list(GET _tessaria_hosts ${i} _name)
  list(GET _tessaria_hosts ${j} _default)
  list(GET _tessaria_hosts ${k} _doc)
  set(${_name} "${_default}" CACHE STRING "${_doc}")
  if("${${_name}}" IN_LIST _tessaria_retired_hosts)
    set(${_name} "${_default}" CACHE STRING "${_doc}" FORCE)
  endif()
endforeach()

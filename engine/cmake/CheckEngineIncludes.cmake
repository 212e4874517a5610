# cmake -DENGINE_DIR=<engine folder> -P CheckEngineIncludes.cmake: the include
# check of EngineLayers.cmake over the sources as they are now (configuration
# runs it too, but an edited file does not configure again).
include(${CMAKE_CURRENT_LIST_DIR}/EngineLayers.cmake)
engine_check_includes(${ENGINE_DIR})

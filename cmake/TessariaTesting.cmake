# Test conventions shared by every folder.
#
#   tessaria_add_test(<name> SOURCES <files...> [LIBS <targets...>]
#                     [DISPLAY] [SERVERS <server names...>] [LABELS <labels...>]
#                     [RESOURCE_LOCK <name>] [FIXTURES <CTest fixtures...>]
#                     [RUN_SERIAL])
#
# Builds a GoogleTest executable and registers each of its test cases with
# CTest. In the Windows tree the executable runs under Wine through the
# emulator wrapper (private prefix, GBK code page, quiet Wine); DISPLAY marks a
# test that opens windows (the test command provides an X display); SERVERS
# names local servers from tessaria_add_server that must run meanwhile;
# FIXTURES names further CTest fixtures the cases require;
# RESOURCE_LOCK keeps the cases from running at the same time as any other
# test holding that lock (e.g. processes that share a named system object);
# RUN_SERIAL runs each case with no other test at the same time (cases that
# change settings every program of the prefix reads, such as the proxy).
#
#   tessaria_add_server(<name> COMMAND <command...>)
#
# Registers a CTest fixture that starts <command> with PORT set to a free port
# on 127.0.0.1 (an argument "{PORT}" is replaced by it) before the tests that name it and stops it by its pid after
# them. A test finds the port with tessaria::test::ServerPort("<name>")
# (tests/support).

include(GoogleTest)

set(TESSARIA_FIXTURE_DIR ${CMAKE_BINARY_DIR}/fixtures)

# One CTest run covers every tree, so test and fixture names carry the tree.
if(TESSARIA_FUZZ)
  set(TESSARIA_TREE fuzz)
elseif(WIN32)
  set(TESSARIA_TREE win)
else()
  set(TESSARIA_TREE native)
endif()
set(TESSARIA_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)

option(TESSARIA_FUZZ "This tree builds the libFuzzer targets (clang)" OFF)
if(TESSARIA_FUZZ)
  # Coverage feedback from the libraries under test, not only from the drivers.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

macro(tessaria_setup_googletest)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  if(WIN32)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
  endif()
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_BINARY_DIR}/tests/support)
endmacro()

function(tessaria_add_test name)
  if(TESSARIA_FUZZ)
    return()  # the fuzz tree builds only the libraries and the fuzz targets
  endif()
  cmake_parse_arguments(T "DISPLAY;RUN_SERIAL" "RESOURCE_LOCK" "SOURCES;LIBS;SERVERS;LABELS;FIXTURES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  tessaria_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tessaria_test_support GTest::gmock GTest::gtest_main)
  if(WIN32)
    target_link_options(${name} PRIVATE -mconsole)
    list(APPEND T_LABELS windows)
  else()
    list(APPEND T_LABELS native)
  endif()
  set(fixtures "")
  foreach(server ${T_SERVERS})
    list(APPEND fixtures ${TESSARIA_TREE}_server_${server})
  endforeach()
  list(APPEND fixtures ${T_FIXTURES})
  if(T_SERVERS)
    list(APPEND T_LABELS server)
  endif()
  if(T_DISPLAY)
    list(APPEND T_LABELS display)
  endif()
  # Under the sanitizers the cases that write past 4 GiB need more than two
  # minutes on a busy disk.
  set(case_timeout 120)
  if(TESSARIA_TREE STREQUAL "native")
    set(case_timeout 300)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    TEST_PREFIX "${TESSARIA_TREE}.${name}."
    TEST_LIST ${name}_TESTS
    PROPERTIES TIMEOUT ${case_timeout})
  # A case that skips itself (GTEST_SKIP) is reported as skipped, not passed.
  # List-valued properties do not survive the discovery step's argument
  # passing; set them from a script CTest includes after the discovered tests.
  # Kept for tessaria_add_locale_run.
  set_property(TARGET ${name} PROPERTY TESSARIA_TEST_FIXTURES "${fixtures}")
  set_property(TARGET ${name} PROPERTY TESSARIA_TEST_LABELS "${T_LABELS}")
  set(run_serial FALSE)
  if(T_RUN_SERIAL)
    set(run_serial TRUE)
  endif()
  set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${properties_file}
    "foreach(t IN LISTS ${name}_TESTS)\n"
    "  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${T_LABELS}\" FIXTURES_REQUIRED \"${fixtures}\"\n"
    "                      RESOURCE_LOCK \"${T_RESOURCE_LOCK}\" RUN_SERIAL ${run_serial}\n"
    "                      SKIP_REGULAR_EXPRESSION \"\\\\[  SKIPPED \\\\]\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
endfunction()

#   tessaria_add_locale_run(<test target> <suffix> <locale> <code page>)
#
# Registers the cases of a Windows test target once more, run under Wine with
# LC_ALL=<locale> (e.g. de_DE.UTF-8: ANSI code page 1252) instead of the
# default zh_CN.UTF-8 (936); the cases are named <tree>.<target>.<suffix>.*
# and find the code page they must see in TESSARIA_EXPECTED_ACP. They need
# the same servers as the first registration.
function(tessaria_add_locale_run name suffix locale code_page)
  if(NOT WIN32 OR TESSARIA_FUZZ)
    return()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    TEST_PREFIX "${TESSARIA_TREE}.${name}.${suffix}."
    TEST_LIST ${name}_${suffix}_TESTS
    PROPERTIES TIMEOUT 120)
  get_property(fixtures TARGET ${name} PROPERTY TESSARIA_TEST_FIXTURES)
  get_property(labels TARGET ${name} PROPERTY TESSARIA_TEST_LABELS)
  set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_${suffix}_properties.cmake)
  file(WRITE ${properties_file}
    "foreach(t IN LISTS ${name}_${suffix}_TESTS)\n"
    "  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${labels};${suffix}\" FIXTURES_REQUIRED \"${fixtures}\"\n"
    "    ENVIRONMENT \"TESSARIA_WINE_LOCALE=${locale};TESSARIA_EXPECTED_ACP=${code_page}\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
endfunction()

function(tessaria_add_server name)
  cmake_parse_arguments(S "" "" "COMMAND" ${ARGN})
  set(script ${CMAKE_SOURCE_DIR}/scripts/server-fixture.sh)
  set(test ${TESSARIA_TREE}.server.${name})
  add_test(NAME ${test}.start
           COMMAND bash ${script} start ${TESSARIA_FIXTURE_DIR} ${name} -- ${S_COMMAND})
  add_test(NAME ${test}.stop
           COMMAND bash ${script} stop ${TESSARIA_FIXTURE_DIR} ${name})
  set(fixture ${TESSARIA_TREE}_server_${name})
  set_tests_properties(${test}.start PROPERTIES FIXTURES_SETUP ${fixture} LABELS server TIMEOUT 300)
  set_tests_properties(${test}.stop PROPERTIES FIXTURES_CLEANUP ${fixture} LABELS server TIMEOUT 60)
endfunction()

#   tessaria_add_test_fixtures(<target> <script> <folder var>)
#
# A target that runs the Python <script> (relative to the current source
# folder) once at build time to make test fixtures in
# <binary folder>/<target>; <folder var> receives that folder. The fixtures
# are made again when the script changes.
function(tessaria_add_test_fixtures target script folder_var)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target})
  add_custom_command(
    OUTPUT ${folder}/stamp
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${folder}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${script}
    COMMENT "Making the test fixtures ${target}")
  add_custom_target(${target} DEPENDS ${folder}/stamp)
  set(${folder_var} ${folder} PARENT_SCOPE)
endfunction()

#   tessaria_add_fuzz_target(<name> SOURCES <files...> [LIBS <targets...>]
#                            [CORPUS <folder>] [SECONDS <n>])
#
# A libFuzzer target (the source defines LLVMFuzzerTestOneInput). Built only in
# the fuzz tree (clang, -fsanitize=fuzzer,address,undefined; see
# scripts/build.sh); registered as one CTest test that fuzzes for a bounded
# time (default 20 s) starting from the seed corpus folder, if any.
function(tessaria_add_fuzz_target name)
  if(NOT TESSARIA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  add_executable(${name} ${F_SOURCES})
  tessaria_warnings(${name})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  set(corpus_args ${work})
  if(F_CORPUS)
    list(APPEND corpus_args ${F_CORPUS})
  endif()
  add_test(NAME ${TESSARIA_TREE}.${name}
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                   $<TARGET_FILE:${name}> -max_total_time=${F_SECONDS} -timeout=10 -rss_limit_mb=2048
                   -print_final_stats=0 ${corpus_args})
  file(MAKE_DIRECTORY ${work})
  math(EXPR limit "${F_SECONDS} * 3 + 60")
  set_tests_properties(${TESSARIA_TREE}.${name} PROPERTIES LABELS fuzz TIMEOUT ${limit})
endfunction()

# One place that registers every test with ctest.
#   zot_add_test(NAME <target> SOURCES <files...> [LIBS <targets...>]
#                [LABELS <labels...>] [TIMEOUT <seconds>] [GUI] [OWN_MAIN])
#   zot_add_test(NAME <name> SCRIPT <bash script> [ARGS <arguments...>] [LABELS ...] [TIMEOUT ...])
# Tests get the fixture folder and the simulator's path in their environment;
# GUI tests also run on Qt's offscreen platform. OWN_MAIN: the sources bring their own main().
# SCRIPT: one test that runs the script with bash; it passes when the script exits with 0.
# A Windows build runs its tests under Wine (the toolchain's emulator): paths of the build
# machine reach them as drive Z:, the simulator they talk to is the Linux one and so is the
# null-modem cable (both from ZOT_NATIVE_BUILD_DIR); ZOTSIM_EXE is the Windows simulator.
include(GoogleTest)
find_package(GTest REQUIRED)

function(zot_add_test)
  cmake_parse_arguments(T "GUI;OWN_MAIN" "NAME;TIMEOUT;SCRIPT" "SOURCES;LIBS;LABELS;ARGS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${ZOT_TIMEOUT_SCALE}")
  set(host "")
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    set(host "Z:")
  endif()
  set(env "ZOT_FIXTURES=${host}${PROJECT_SOURCE_DIR}/tests/fixtures")
  if(ZOT_NATIVE_BUILD_DIR)
    list(APPEND env "ZOTSIM=${ZOT_NATIVE_BUILD_DIR}/src/tools/zotsim/zotsim"
                    "ZOT_NULL_MODEM=${ZOT_NATIVE_BUILD_DIR}/tests/support/nullmodem"
                    "ZOTSIM_EXE=${host}$<TARGET_FILE:zotsim>")
  elseif(TARGET zotsim)
    list(APPEND env "ZOTSIM=$<TARGET_FILE:zotsim>")
  endif()
  if(TARGET zotctl)
    list(APPEND env "ZOTCTL=${host}$<TARGET_FILE:zotctl>")
  endif()
  set(labels ${T_LABELS})
  if(NOT labels)
    get_filename_component(labels ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  if(T_SCRIPT)
    add_test(NAME ${T_NAME} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/${T_SCRIPT} ${T_ARGS})
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${labels}"
                         ENVIRONMENT "${env}")
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  foreach(tool zotsim zotctl)
    if(TARGET ${tool})
      add_dependencies(${T_NAME} ${tool})
    endif()
  endforeach()
  if(T_GUI)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
    list(APPEND labels gui)
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT ${T_TIMEOUT})
  # gtest_discover_tests splits list values (several labels or variables) into separate
  # arguments; a script included after its own sets them on every discovered test instead.
  set(props "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_properties.cmake")
  file(GENERATE OUTPUT "${props}" CONTENT
"foreach(t IN LISTS ${T_NAME}_TESTS)
  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${labels}\" ENVIRONMENT \"${env}\")
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${props}")
endfunction()

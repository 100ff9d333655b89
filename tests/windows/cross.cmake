# Cross-built tests; included by the Windows tree (host/windows).
include(${CMAKE_CURRENT_LIST_DIR}/WindowsTests.cmake)
set(_tests ${CMAKE_CURRENT_LIST_DIR})
# The test programs carry the host program's manifest, so that the system
# answers their version queries as it answers the program's.
set(_manifest_rc ${CMAKE_BINARY_DIR}/test_manifest.rc)
file(WRITE ${_manifest_rc}
  "#include <winres.h>\nCREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"${EXAM_ROOT}/host/windows/runner/resources/exam.exe.manifest\"\n")

function(exam_windows_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${_manifest_rc})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ${T_DEFINITIONS})
  add_test(NAME ${name} COMMAND ${name})
endfunction()

exam_windows_test(standard_codec_test SOURCES ${_tests}/StandardCodecTest.cpp LIBS embedder_codec)
exam_windows_test(command_line_test SOURCES ${_tests}/CommandLineTest.cpp LIBS exam_command_line)

set(_versions quillonet_plugin_test:10+ quillonet_plugin_test_win81:8 quillonet_plugin_test_win8:8
  quillonet_plugin_test_win7:7 quillonet_plugin_test_vista:)
foreach(entry IN LISTS _versions)
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 name)
  list(LENGTH parts n)
  set(version "")
  if(n GREATER 1)
    list(GET parts 1 version)
  endif()
  exam_windows_test(${name} SOURCES ${_tests}/QuillonetPluginTest.cpp
    LIBS quillonet_plugin embedder_client
    DEFINITIONS "EXPECTED_PLATFORM_VERSION=\"Windows ${version}\"")
  add_dependencies(${name} standin_app)
endforeach()

# Records DwmSetWindowAttribute calls; loaded in place of the system's
# dwmapi.dll, whose calls have no visible effect under Wine.
add_library(dwmapi_recorder SHARED ${_tests}/stand_ins/DwmapiRecorder.cpp ${_tests}/stand_ins/dwmapi.def)
set_target_properties(dwmapi_recorder PROPERTIES PREFIX "" OUTPUT_NAME dwmapi
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/stand_ins)

exam_windows_test(host_program_test SOURCES ${_tests}/HostProgramTest.cpp LIBS version)
add_dependencies(host_program_test exam dwmapi_recorder standin_app)

# Cross-built tests; included by the Windows tree (host/windows).
include(${CMAKE_CURRENT_LIST_DIR}/WindowsTests.cmake)
set(_tests ${CMAKE_CURRENT_LIST_DIR})
# The test programs carry the host program's manifest, so that the system
# answers their version queries as it answers the program's.
set(_manifest_rc ${CMAKE_BINARY_DIR}/test_manifest.rc)
file(WRITE ${_manifest_rc}
  "#include <winres.h>\nCREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"${EXAM_ROOT}/host/windows/runner/resources/exam.exe.manifest\"\n")

add_library(windows_test_main OBJECT ${_tests}/WindowsTestMain.cpp)
target_link_libraries(windows_test_main PRIVATE GTest::gtest)

function(exam_windows_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} $<TARGET_OBJECTS:windows_test_main> ${_manifest_rc})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest)
  add_test(NAME ${name} COMMAND ${name})
endfunction()

exam_windows_test(standard_codec_test SOURCES ${_tests}/StandardCodecTest.cpp LIBS embedder_codec)
exam_windows_test(command_line_test SOURCES ${_tests}/CommandLineTest.cpp LIBS exam_command_line)
exam_windows_test(win32_window_test SOURCES ${_tests}/Win32WindowTest.cpp LIBS exam_window)

# The plugin's test is compiled once and linked under several names: Wine
# reports the Windows version set for each program name (see
# scripts/wine/settings.reg), and the test expects the matching answer.
add_library(quillonet_plugin_test_objects OBJECT ${_tests}/QuillonetPluginTest.cpp)
target_link_libraries(quillonet_plugin_test_objects PRIVATE quillonet_plugin embedder_client GTest::gtest)
foreach(name quillonet_plugin_test quillonet_plugin_test_win81 quillonet_plugin_test_win8
    quillonet_plugin_test_win7 quillonet_plugin_test_vista)
  exam_windows_test(${name} SOURCES $<TARGET_OBJECTS:quillonet_plugin_test_objects>
    LIBS quillonet_plugin embedder_client)
  add_dependencies(${name} standin_app)
endforeach()

# Records DwmSetWindowAttribute calls; loaded in place of the system's
# dwmapi.dll, whose calls have no visible effect under Wine.
add_library(dwmapi_recorder SHARED ${_tests}/stand_ins/DwmapiRecorder.cpp ${_tests}/stand_ins/dwmapi.def)
set_target_properties(dwmapi_recorder PROPERTIES PREFIX "" OUTPUT_NAME dwmapi
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/stand_ins)

exam_windows_test(host_program_test SOURCES ${_tests}/HostProgramTest.cpp LIBS version)
add_dependencies(host_program_test exam dwmapi_recorder standin_app)

# The process list of the security checks: the portable Win32 part of the
# application, with child programs that carry a version block and an icon.
set(_task_manager ${EXAM_ROOT}/app/features/windows_manager/data)
add_library(exam_task_manager STATIC ${_task_manager}/Win32TaskManager.cpp ${_task_manager}/IconFile.cpp)
target_include_directories(exam_task_manager PUBLIC ${EXAM_ROOT}/app)
target_link_libraries(exam_task_manager PUBLIC psapi version shell32 user32 gdi32 ole32)
foreach(child task_manager_child task_manager_child_de)
  add_executable(${child} WIN32 ${_tests}/task_manager/TaskManagerChild.cpp ${_tests}/task_manager/${child}.rc)
endforeach()
exam_windows_test(win32_task_manager_test SOURCES ${_tests}/Win32TaskManagerTest.cpp LIBS exam_task_manager)
add_dependencies(win32_task_manager_test task_manager_child task_manager_child_de)

# The monitor probe: the portable Win32 part of the task manager screen.
add_library(exam_monitor_probe STATIC ${_task_manager}/Win32MonitorProbe.cpp ${_task_manager}/MonitorProbe.cpp)
target_include_directories(exam_monitor_probe PUBLIC ${EXAM_ROOT}/app)
target_link_libraries(exam_monitor_probe PUBLIC user32 dxva2)
exam_windows_test(win32_monitor_probe_test SOURCES ${_tests}/Win32MonitorProbeTest.cpp LIBS exam_monitor_probe)

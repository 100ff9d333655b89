# The Windows application build's own tests (cross-built with the client,
# run under Wine by the Linux tree, label windowsapp). Not a CMakeLists.txt,
# so that the Linux tree's test folders leave it out.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
add_executable(windows_platform_test ${CMAKE_CURRENT_LIST_DIR}/WindowsPlatformTest.cpp)
target_link_libraries(windows_platform_test PRIVATE app GTest::gtest)
# The QR pictures that the Linux tests read with both readers.
target_include_directories(windows_platform_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/features/verify)
set_target_properties(windows_platform_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# The evidence player's drawing path (libmpv's software render API into the
# scene) under Wine, built from the console's player sources alone.
set(_media ${PROJECT_SOURCE_DIR}/app/features/console/media)
add_executable(windows_player_test ${CMAKE_CURRENT_LIST_DIR}/WindowsPlayerTest.cpp
  ${_media}/MpvPlayer.h ${_media}/MpvPlayer.cpp ${_media}/MpvLibrary.h ${_media}/MpvLibrary.cpp
  ${_media}/MpvImageRenderer.h ${_media}/MpvImageRenderer.cpp ${_media}/MpvImageItem.h ${_media}/MpvImageItem.cpp ${_media}/windows/MpvPlayerOutput.cpp)
set_target_properties(windows_player_test PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# The tests' header-only helpers (the wait, the frame check); the rest of the
# test support is Linux-only.
target_include_directories(windows_player_test PRIVATE ${PROJECT_SOURCE_DIR}/app ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(windows_player_test PRIVATE Qt6::Quick mpv_windows GTest::gtest)
# The start-up benchmark, to set the client's start-up under Wine beside the
# Linux program's; built only when bench/startup/run-windows.sh asks for it.
add_subdirectory(${PROJECT_SOURCE_DIR}/bench/startup ${CMAKE_BINARY_DIR}/bench/startup EXCLUDE_FROM_ALL)
# The room video compressor on Windows' FFmpeg, as a command that the Wine
# test (scripts/wine/videocompress-test.sh) runs on clips it makes.
add_executable(windows_videocompress ${CMAKE_CURRENT_LIST_DIR}/WindowsVideoCompress.cpp)
target_link_libraries(windows_videocompress PRIVATE videocompress)
set_target_properties(windows_videocompress PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# The narrow-window exam path as on Linux (tests/features/narrowflow), with
# the same fakes of the camera and the motion sensors but the real room
# video compressor, against the local exam service; the test script checks
# the uploaded video with ffprobe. The test support and the camera fakes are
# built here as the Linux tests build them; the service's address comes from
# EXAM_SERVICE_INFO.
include(${PROJECT_SOURCE_DIR}/tests/support/TestSupportLibrary.cmake)
exam_add_test_support("")
set(_tests ${PROJECT_SOURCE_DIR}/tests/features)
add_library(camera_test_support_objects OBJECT ${_tests}/camera/FakeCamera.cpp ${_tests}/camera/FakeCamera.h)
target_link_libraries(camera_test_support_objects PUBLIC app)
set_target_properties(camera_test_support_objects PROPERTIES AUTOMOC ON)
foreach(_app IN ITEMS app app_demo)
  if(TARGET ${_app})
    string(REPLACE "app" "camera_test_support" _support ${_app})
    add_library(${_support} STATIC $<TARGET_OBJECTS:camera_test_support_objects>)
    target_include_directories(${_support} PUBLIC ${_tests}/camera)
    target_link_libraries(${_support} PUBLIC ${_app})
  endif()
endforeach()
add_executable(windows_narrow_flow_test ${CMAKE_CURRENT_LIST_DIR}/WindowsNarrowFlowTest.cpp
  ${_tests}/narrowflow/NarrowFlowWalk.h ${_tests}/narrowflow/RouteLog.h ${_tests}/roomscan/DesktopRoomScanRig.h
  ${_tests}/roomscan/ScriptedMotionSource.h ${_tests}/roomscan/ControlledCompressor.h)
target_include_directories(windows_narrow_flow_test PRIVATE
  ${_tests}/narrowflow ${_tests}/roomscan ${_tests}/examshell)
target_link_libraries(windows_narrow_flow_test PRIVATE camera_test_support exam_test_support Qt6::Quick Qt6::Test)
set_target_properties(windows_narrow_flow_test PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# On the demo library, the walk with the test-pattern camera and microphone
# (the Linux test, tests/features/narrowflow/TestPatternWalkTest.cpp).
if(TARGET app_demo)
  add_executable(windows_test_pattern_walk_test ${_tests}/narrowflow/TestPatternWalkTest.cpp
    ${_tests}/narrowflow/TestPatternWalk.h ${_tests}/narrowflow/NarrowFlowWalk.h ${_tests}/narrowflow/RouteLog.h
    ${_tests}/roomscan/DesktopRoomScanRig.h ${_tests}/roomscan/ScriptedMotionSource.h
    ${_tests}/roomscan/ControlledCompressor.h)
  target_include_directories(windows_test_pattern_walk_test PRIVATE
    ${_tests}/narrowflow ${_tests}/roomscan ${_tests}/examshell)
  target_compile_definitions(windows_test_pattern_walk_test PRIVATE EXAM_DEMO_STANDINS)
  target_link_libraries(windows_test_pattern_walk_test PRIVATE
    camera_test_support_demo exam_test_support_demo Qt6::Quick Qt6::Test)
  set_target_properties(windows_test_pattern_walk_test PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endif()
# LiveKit's SDK core through LiveFfiClient (tests/libs/liveroom), beside the
# program's copy of the library. Under Wine the library needs a stand-in for
# bcryptprimitives.dll, which Wine 8 lacks; built into a folder of its own
# that only this test names (WINEPATH), so that it never reaches the package.
add_executable(windows_liveffi_test ${PROJECT_SOURCE_DIR}/tests/libs/liveroom/LiveFfiClientTest.cpp)
target_include_directories(windows_liveffi_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(windows_liveffi_test PRIVATE liveroom_ffi GTest::gtest)
set_target_properties(windows_liveffi_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_library(wine_bcryptprimitives SHARED ${CMAKE_CURRENT_LIST_DIR}/standins/ProcessPrng.c)
target_link_libraries(wine_bcryptprimitives PRIVATE advapi32)
set_target_properties(wine_bcryptprimitives PROPERTIES
  OUTPUT_NAME bcryptprimitives PREFIX "" AUTOMOC OFF
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/wine-standins)
add_dependencies(windows_liveffi_test wine_bcryptprimitives)
include(${PROJECT_SOURCE_DIR}/tests/libs/liveroom/FakeLiveKitLibrary.cmake)
# The live room (over LiveKit's SDK core) with the official JavaScript client:
# the Linux interop test, built for Windows against the Windows room. Its
# fake server's control files and the official client are Linux's; under Wine
# the program reaches them by their Linux paths (windowsapp_liveroom_interop).
add_executable(windows_liveroom_interop_test ${PROJECT_SOURCE_DIR}/tests/libs/liveroom/LiveRoomInteropTest.cpp)
target_include_directories(windows_liveroom_interop_test PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/libs/liveroom ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(windows_liveroom_interop_test PRIVATE liveroom fake_livekit Qt6::Network Qt6::Test GTest::gtest)
set_target_properties(windows_liveroom_interop_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_dependencies(windows_liveroom_interop_test wine_bcryptprimitives)
# What the Windows room asks of the server when it publishes
# (windowsapp_liveroom_publish_options).
add_executable(windows_liveroom_publish_options_test
  ${PROJECT_SOURCE_DIR}/tests/libs/liveroom/LiveRoomPublishOptionsTest.cpp)
target_include_directories(windows_liveroom_publish_options_test PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/libs/liveroom ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(windows_liveroom_publish_options_test PRIVATE liveroom fake_livekit Qt6::Network Qt6::Test GTest::gtest)
set_target_properties(windows_liveroom_publish_options_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_dependencies(windows_liveroom_publish_options_test wine_bcryptprimitives)
# The proctoring session's live room on the Windows room (the application's
# room provider, its media requests, the exam service's credentials and the
# proctor's requests over the socket): the Linux test, built for Windows.
set(_liveroom_tests ${PROJECT_SOURCE_DIR}/tests/libs/liveroom)
add_executable(windows_session_liveroom_test ${_liveroom_tests}/SessionLiveRoomTest.cpp)
# The console's room view in the Windows build, watching an examinee whose
# client runs on Linux (scripts/wine/console-room-test.sh starts it).
add_executable(windows_console_room_test ${CMAKE_CURRENT_LIST_DIR}/WindowsConsoleRoomTest.cpp)
# The same view while the room's server goes away and comes back, the
# examinee's program ending meanwhile (the script ends it when asked).
add_executable(windows_console_room_outage_test ${CMAKE_CURRENT_LIST_DIR}/WindowsConsoleRoomOutageTest.cpp)
foreach(_test windows_session_liveroom_test windows_console_room_test windows_console_room_outage_test)
  target_include_directories(${_test} PRIVATE ${_liveroom_tests})
  target_link_libraries(${_test} PRIVATE exam_test_support fake_livekit Qt6::Test GTest::gtest)
  set_target_properties(${_test} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  add_dependencies(${_test} wine_bcryptprimitives)
endforeach()
# The live-room benchmark under Wine (bench/liveroom/run-windows.sh builds it).
add_executable(windows_liveroom_bench EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/liveroom/LiveRoomBench.cpp)
target_include_directories(windows_liveroom_bench PRIVATE ${_liveroom_tests} ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(windows_liveroom_bench PRIVATE liveroom fake_livekit Qt6::Network Qt6::Test psapi)
set_target_properties(windows_liveroom_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# The test programs' own files at EXAM_TEST_OPTIMIZATION, as in the Linux
# tree (cmake/ExamTesting.cmake): glue that is only run. The application
# library they test keeps the tree's level.
set(EXAM_TEST_OPTIMIZATION -O1 CACHE STRING "Optimization level of the test programs' own files")
foreach(_test windows_platform_test windows_player_test windows_videocompress exam_test_support_objects
              camera_test_support_objects windows_narrow_flow_test windows_test_pattern_walk_test
              windows_liveffi_test windows_liveroom_interop_test windows_liveroom_publish_options_test
              windows_session_liveroom_test windows_console_room_test windows_console_room_outage_test fake_livekit)
  if(TARGET ${_test})
    target_compile_options(${_test} PRIVATE ${EXAM_TEST_OPTIMIZATION})
  endif()
endforeach()

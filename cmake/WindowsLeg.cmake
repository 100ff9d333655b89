# The Windows leg of the Linux build: cross-builds the Windows programs with
# mingw-w64 into build/windows (a second CMake tree, host/windows) and runs
# their tests under Wine in one virtual-display session (CTest label
# `windows`).
option(EXAM_WINDOWS_LEG "Cross-build the Windows programs and test them under Wine" ON)
if(NOT EXAM_WINDOWS_LEG)
  return()
endif()

find_program(EXAM_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(EXAM_WINE wine)
if(NOT EXAM_MINGW_CXX OR NOT EXAM_WINE)
  message(FATAL_ERROR "The Windows leg needs mingw-w64 (posix) and Wine: run scripts/install-deps.sh all, "
                      "or configure with -DEXAM_WINDOWS_LEG=OFF")
endif()

include(ExternalProject)
set(_win_root ${CMAKE_SOURCE_DIR})
set(_win_build ${CMAKE_BINARY_DIR}/windows)
set(_win_state ${_win_build}/wine)
set(_win_bin ${_win_build}/bin)

# A Wine session (a prefix, its server and a virtual display, kept in
# <state>) as the CTest fixture <fixture>: the test <name>_start starts it and
# <name>_stop ends it. Sessions start and stop one at a time (lock
# wine_prefix); tests using one run under the session's own lock.
function(exam_wine_session name state fixture labels)
  add_test(NAME ${name}_start COMMAND ${_win_root}/scripts/wine/session-start.sh ${state})
  add_test(NAME ${name}_stop COMMAND ${_win_root}/scripts/wine/session-stop.sh ${state})
  set_tests_properties(${name}_start PROPERTIES
    FIXTURES_SETUP ${fixture} LABELS "${labels}" TIMEOUT 300 RESOURCE_LOCK wine_prefix
    ENVIRONMENT "EXAM_X_FIRST_DISPLAY=${EXAM_XVFB_FIRST_DISPLAY}")
  set_tests_properties(${name}_stop PROPERTIES
    FIXTURES_CLEANUP ${fixture} LABELS "${labels}" TIMEOUT 60 RESOURCE_LOCK wine_prefix)
endfunction()

# The same compiler launcher as this tree's (ccache with its settings), as
# one argument: ExternalProject turns the separator back into a list.
string(REPLACE ";" "|" _win_launcher "${CMAKE_CXX_COMPILER_LAUNCHER}")

# -O2 rather than CMake's -O3 for a release: no faster for the host program
# or a Qt program, and each compile costs more. A tree that is only tested
# may take -O1.
set(EXAM_WINDOWS_OPTIMIZATION -O2 CACHE STRING "Optimization level of the Windows builds (the host program and the application)")
ExternalProject_Add(windows_leg
  SOURCE_DIR ${_win_root}/host/windows
  BINARY_DIR ${_win_build}
  CMAKE_GENERATOR Ninja
  LIST_SEPARATOR |
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${_win_root}/cmake/toolchains/mingw-w64-x86_64.cmake
    # No debug information: nobody debugs these under Wine, and it makes
    # the cross build much slower.
    -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_C_FLAGS_RELEASE=${EXAM_WINDOWS_OPTIMIZATION} -DNDEBUG"
    "-DCMAKE_CXX_FLAGS_RELEASE=${EXAM_WINDOWS_OPTIMIZATION} -DNDEBUG"
    -DCMAKE_C_COMPILER_LAUNCHER=${_win_launcher}
    -DCMAKE_CXX_COMPILER_LAUNCHER=${_win_launcher}
    "-DCMAKE_CROSSCOMPILING_EMULATOR=${_win_root}/scripts/wine/run.sh\;${_win_state}"
    -DEXAM_WINDOWS_TESTS=ON
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)

# The Qt Quick application for Windows, built with the prebuilt Qt for
# Windows (its qt-cmake toolchain) into build/windows-app. The archive comes from the
# shared toolchain folder and is unpacked into build/toolchains (checksum
# checked, scripts/deps/qt-windows.sh); without it this part is skipped.
set(EXAM_WINDOWS_TOOLCHAINS ${CMAKE_SOURCE_DIR}/../shared/toolchains CACHE PATH
  "Folder holding the prebuilt Qt for Windows archive (qt-6.4.2-mingw-w64-x86_64.tar.xz)")
execute_process(
  COMMAND bash ${_win_root}/scripts/deps/qt-windows.sh ${EXAM_WINDOWS_TOOLCHAINS} ${CMAKE_BINARY_DIR}
  OUTPUT_VARIABLE _qt_win_said OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
set(EXAM_QT_WINDOWS ${CMAKE_BINARY_DIR}/toolchains/qt-6.4.2-mingw-w64-x86_64)
if(EXISTS ${EXAM_QT_WINDOWS}/bin/qt-cmake)
  set(_win_app_build ${CMAKE_BINARY_DIR}/windows-app)
  # For the Windows tests registered beside their Linux siblings
  # (tests/libs/liveroom).
  set(EXAM_WINDOWS_APP_BUILD ${_win_app_build})
  ExternalProject_Add(windows_app
    SOURCE_DIR ${_win_root}
    BINARY_DIR ${_win_app_build}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS
      # What the archive's qt-cmake passes (it only configures, so the
      # build step could not go through it).
      -DCMAKE_TOOLCHAIN_FILE=${EXAM_QT_WINDOWS}/lib/cmake/Qt6/qt.toolchain.cmake
      -DCMAKE_BUILD_TYPE=Release
      "-DCMAKE_CXX_FLAGS_RELEASE=${EXAM_WINDOWS_OPTIMIZATION} -DNDEBUG"
      -DEXAM_TEST_OPTIMIZATION=${EXAM_TEST_OPTIMIZATION}
      -DEXAM_UNITY_BUILD=${EXAM_UNITY_BUILD}
      -DEXAM_TESTS=OFF
      -DEXAM_WINDOWS_LEG=OFF
      # The release: no demo stand-ins; beside it, the demo library its
      # walk with the test-pattern camera uses (never packaged).
      -DEXAM_DEMO_STANDINS=OFF
      -DEXAM_DEMO_PROGRAM=ON
      -DEXAM_WINDOWS_APP_TESTS=ON
      -DEXAM_WINDOWS_HOST_BIN=${_win_bin}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
  # One cross build at a time: both at once would run twice the jobs asked for.
  add_dependencies(windows_app windows_leg)
  # The program's walks below run in a Wine session of their own (prefix,
  # server and display), beside the Windows leg's session: in one line, the
  # Wine tests were most of the test run's length.
  set(_win_walks_state ${_win_app_build}/wine-walks)
  exam_wine_session(windowsapp_walks_session ${_win_walks_state} wine_walks "windows;windowsapp")
  # The Windows program under Wine against the local exam service: launcher,
  # model download, sign-in, catalogue, and a second start on the stored
  # sign-in (label windowsapp).
  add_test(NAME windowsapp_client
    COMMAND ${_win_root}/scripts/wine/app-flow-test.sh ${_win_walks_state}
            ${_win_app_build}/bin/exam.exe ${CMAKE_BINARY_DIR}/exam-service/service.json
            ${_win_app_build}/artefacts/client)
  set_tests_properties(windowsapp_client PROPERTIES
    FIXTURES_REQUIRED "wine_walks;exam_service" LABELS "windows;windowsapp" TIMEOUT 600
    RESOURCE_LOCK wine_walks WORKING_DIRECTORY ${_win_app_build}/bin)
  # The phone pairing through the pairing page's QR code: read from a
  # screenshot with the Linux program's reader (qr_read), it carries the
  # token with which the phone stand-in pairs; the program then reaches the
  # pre-start page (labels windowsapp and pairing).
  add_test(NAME windowsapp_pairing
    COMMAND ${_win_root}/scripts/wine/pairing-test.sh ${_win_walks_state}
            ${_win_app_build}/bin/exam.exe ${CMAKE_BINARY_DIR}/exam-service/service.json
            $<TARGET_FILE:qr_read> ${_win_app_build}/artefacts/pairing)
  set_tests_properties(windowsapp_pairing PROPERTIES
    FIXTURES_REQUIRED "wine_walks;exam_service" LABELS "windows;windowsapp;pairing" TIMEOUT 600
    RESOURCE_LOCK wine_walks WORKING_DIRECTORY ${_win_app_build}/bin)
  # The proctor console's evidence player: signed in as the administrator,
  # an alert's demo video plays in the console (its frames reach the
  # screen), and the program closes with it playing, without a crash.
  add_test(NAME windowsapp_console_player
    COMMAND ${_win_root}/scripts/wine/console-player-test.sh ${_win_walks_state}
            ${_win_app_build}/bin/exam.exe ${CMAKE_BINARY_DIR}/exam-service/service.json
            ${_win_app_build}/artefacts/console-player)
  set_tests_properties(windowsapp_console_player PROPERTIES
    FIXTURES_REQUIRED "wine_walks;exam_service" LABELS "windows;windowsapp" TIMEOUT 600
    RESOURCE_LOCK wine_walks WORKING_DIRECTORY ${_win_app_build}/bin)
  # Every way a person ends the program, EXAM_CLOSE_ROUNDS times each (2 by
  # default): with a live room open in the console's room view, signing out,
  # during the launcher's model download, at the sign-in page with the close
  # box and on the phone pairing page; each must end the program by itself
  # with exit code 0 and leave no process of it behind. The live room needs
  # the live-room namespace (tests/libs/liveroom), so the test runs there,
  # in that namespace's Wine session and against its exam service, where the
  # console room test runs, rather than in the walks' session.
  if(EXAM_TESTS)
    string(REPLACE "/" "\\" _win_close_standins "Z:${_win_app_build}/wine-standins")
    add_test(NAME windowsapp_close
      COMMAND ip netns exec ${EXAM_LIVEROOM_NETNS} ${_win_root}/scripts/wine/close-test.sh
              ${_win_app_build}/wine-liveroom ${_win_app_build}/bin/exam.exe $<TARGET_FILE:examinee_standin>
              ${EXAM_LIVEROOM_SERVICE_DIR}/service.json $<TARGET_FILE:qr_read> ${_win_app_build}/artefacts/close)
    set_tests_properties(windowsapp_close PROPERTIES
      FIXTURES_REQUIRED "liveroom_fake;liveroom_session;wine_liveroom" LABELS "windows;windowsapp" TIMEOUT 900
      RESOURCE_LOCK "liveroom_fake;wine_session" WORKING_DIRECTORY ${_win_app_build}/bin
      ENVIRONMENT "WINEPATH=${_win_close_standins}")
  endif()
  # The release: a portable zip and an installer of what the program loads
  # (packaging/windows), in build/package.
  set(_win_package ${CMAKE_BINARY_DIR}/package)
  set(_win_setup ${_win_package}/Velqo-${PROJECT_VERSION}-win64-setup.exe)
  set(_win_zip ${_win_package}/Velqo-${PROJECT_VERSION}-win64.zip)
  add_custom_target(windows_package ALL
    COMMAND ${_win_root}/packaging/windows/make-package.sh ${_win_app_build}/bin ${EXAM_QT_WINDOWS}
            ${_win_root}/app ${PROJECT_VERSION} ${_win_package}
    COMMENT "Windows release package"
    USES_TERMINAL VERBATIM)
  add_dependencies(windows_package windows_app)
  # The installer in a prefix of its own without the Linux file system:
  # install, the installed program's flow, a start without ONNX Runtime,
  # uninstall.
  add_test(NAME windowsapp_installer
    COMMAND ${_win_root}/scripts/wine/installer-test.sh ${_win_app_build}/wine-installer ${_win_setup}
            ${CMAKE_BINARY_DIR}/exam-service/service.json ${_win_app_build}/artefacts/installer)
  set_tests_properties(windowsapp_installer PROPERTIES
    FIXTURES_REQUIRED exam_service LABELS "windows;windowsapp" TIMEOUT 900
    # A prefix of its own, so it may run beside a test of the shared session
    # (the Wine tests are most of the test run's length), but only one such
    # at a time.
    RESOURCE_LOCK wine_own_prefix)
  # The portable zip on a machine with nothing but Windows: unpacked in a
  # temporary folder outside the build tree, every DLL that its files import
  # in the folder or part of Windows, and the program started in a new
  # prefix with a bare environment (no DLL overrides, no build folders, no
  # Z: drive) up to its launcher, without a loader error or QML warning.
  add_test(NAME windowsapp_deployment
    COMMAND ${_win_root}/scripts/wine/deployment-test.sh ${_win_zip} ${CMAKE_BINARY_DIR}/exam-service/service.json
            ${_win_app_build}/artefacts/deployment ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  set_tests_properties(windowsapp_deployment PROPERTIES
    FIXTURES_REQUIRED exam_service LABELS "windows;windowsapp" TIMEOUT 900
    # A prefix of its own, like the installer's test: one such at a time.
    RESOURCE_LOCK wine_own_prefix)
  # Its Windows branches: device identifier, credential store, process list.
  add_test(NAME windowsapp_platform
    COMMAND ${_win_root}/scripts/wine/run-test.sh ${_win_state} ${_win_app_build}/bin/windows_platform_test.exe)
  set_tests_properties(windowsapp_platform PROPERTIES
    FIXTURES_REQUIRED wine_session LABELS "windows;windowsapp" TIMEOUT 300
    RESOURCE_LOCK wine_session WORKING_DIRECTORY ${_win_app_build}/bin)
  # The room video compressor on the Windows build of FFmpeg, on clips made
  # at test time and checked with ffprobe (label roomscan too).
  add_test(NAME windowsapp_videocompress
    COMMAND ${_win_root}/scripts/wine/videocompress-test.sh ${_win_state}
            ${_win_app_build}/bin/windows_videocompress.exe)
  set_tests_properties(windowsapp_videocompress PROPERTIES
    FIXTURES_REQUIRED wine_session LABELS "windows;windowsapp;roomscan" TIMEOUT 600
    RESOURCE_LOCK wine_session WORKING_DIRECTORY ${_win_app_build}/bin)
  # The narrow-window exam path from the catalogue to the waiting step, with
  # the camera and motion fakes but the real room video compressor and
  # upload; the video the service received is checked with ffprobe (label
  # narrowflow too).
  add_test(NAME windowsapp_narrowflow
    COMMAND ${_win_root}/scripts/wine/narrowflow-test.sh ${_win_walks_state}
            ${_win_app_build}/bin/windows_narrow_flow_test.exe ${CMAKE_BINARY_DIR}/exam-service/service.json
            ${_win_app_build}/artefacts/narrowflow)
  set_tests_properties(windowsapp_narrowflow PROPERTIES
    FIXTURES_REQUIRED "wine_walks;exam_service" LABELS "windows;windowsapp;narrowflow" TIMEOUT 600
    RESOURCE_LOCK wine_walks WORKING_DIRECTORY ${_win_app_build}/bin)
  # The same walk on the demo library (app_demo) with the test-pattern
  # camera and microphone switched on, on to the questions, each step
  # screenshot into the artefacts (labels narrowflow too).
  add_test(NAME windowsapp_demo_narrowflow
    COMMAND ${_win_root}/scripts/wine/demo-narrowflow-test.sh ${_win_walks_state}
            ${_win_app_build}/bin/windows_test_pattern_walk_test.exe ${CMAKE_BINARY_DIR}/exam-service/service.json
            ${_win_app_build}/artefacts/narrowflow-test-pattern)
  set_tests_properties(windowsapp_demo_narrowflow PROPERTIES
    FIXTURES_REQUIRED "wine_walks;exam_service" LABELS "windows;windowsapp;narrowflow" TIMEOUT 600
    RESOURCE_LOCK wine_walks WORKING_DIRECTORY ${_win_app_build}/bin)
  # LiveKit's SDK core loaded beside the program: sources, frames, an event,
  # handles, and the failures (label liveroom too). The SDK's library finds
  # the test's stand-in for a DLL Wine lacks through WINEPATH alone.
  string(REPLACE "/" "\\" _win_standins "Z:${_win_app_build}/wine-standins")
  add_test(NAME windowsapp_liveffi
    COMMAND ${_win_root}/scripts/wine/run-test.sh ${_win_state} ${_win_app_build}/bin/windows_liveffi_test.exe)
  set_tests_properties(windowsapp_liveffi PROPERTIES
    FIXTURES_REQUIRED wine_session LABELS "windows;windowsapp;liveroom" TIMEOUT 300
    RESOURCE_LOCK wine_session WORKING_DIRECTORY ${_win_app_build}/bin
    ENVIRONMENT "WINEPATH=${_win_standins}")
  # The evidence player draws a demo clip's frames into the scene.
  add_test(NAME windowsapp_player
    COMMAND ${_win_root}/scripts/wine/player-test.sh ${_win_state} ${_win_app_build}/bin/windows_player_test.exe)
  set_tests_properties(windowsapp_player PROPERTIES
    FIXTURES_REQUIRED wine_session LABELS "windows;windowsapp;console" TIMEOUT 300
    RESOURCE_LOCK wine_session WORKING_DIRECTORY ${_win_app_build}/bin)
  # No binary of the package names a path of the build machine (its home,
  # temporary and cache folders, the source and build trees' top-level
  # folders; /usr/ in the project's own).
  add_test(NAME windowsapp_no_build_paths
    COMMAND bash ${_win_root}/scripts/windows/check-no-build-paths.sh ${_win_package}/stage/Velqo
            ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  set_tests_properties(windowsapp_no_build_paths PROPERTIES LABELS "windows;windowsapp" TIMEOUT 300)
  # Nor any demo stand-in: no binary of the package names a variable that
  # switches one on.
  add_test(NAME windowsapp_no_demo_standins
    COMMAND python3 ${_win_root}/scripts/check-no-demo-standins.py binaries ${_win_package}/stage/Velqo)
  set_tests_properties(windowsapp_no_demo_standins PROPERTIES LABELS "windows;windowsapp" TIMEOUT 300)
else()
  message(STATUS "${_qt_win_said}")
endif()

include(${_win_root}/tests/windows/WindowsTests.cmake)

exam_wine_session(windows_wine_session ${_win_state} wine_session windows)

set(_win_tests "")
foreach(program IN LISTS EXAM_WINDOWS_TEST_PROGRAMS)
  list(APPEND _win_tests windows_${program})
  add_test(NAME windows_${program}
    COMMAND ${_win_root}/scripts/wine/run-test.sh ${_win_state} ${_win_bin}/${program}.exe)
  set(_labels windows ${EXAM_WINDOWS_TEST_LABELS_${program}})
  set_tests_properties(windows_${program} PROPERTIES
    FIXTURES_REQUIRED wine_session LABELS "${_labels}" TIMEOUT 300
    # One Windows program at a time: Wine programs that run side by side slow
    # each other down more than they gain (and the host test changes the
    # per-user DPI and theme while it runs).
    RESOURCE_LOCK wine_session
    WORKING_DIRECTORY ${_win_bin})
endforeach()
# The host program's test changes the DPI setting, after which Wine programs
# start slowly for a while, so it runs after the others.
list(REMOVE_ITEM _win_tests windows_host_program_test)
set_tests_properties(windows_host_program_test PROPERTIES DEPENDS "${_win_tests}")
# Every Wine test ends itself before its TIMEOUT, saying where it was.
if(COMMAND exam_limit_below_timeout)
  get_property(_win_all_tests DIRECTORY PROPERTY TESTS)
  list(FILTER _win_all_tests INCLUDE REGEX "^windows")
  exam_limit_below_timeout(${_win_all_tests})
endif()
# Wine keeps its prefix in the build tree; a home of its own for each test
# keeps what else Wine and the scripts write (caches, settings) there too.
if(COMMAND exam_test_own_home)
  exam_test_own_home(windows_wine_session_start windows_wine_session_stop windows_host_program_test ${_win_tests})
  foreach(_win_app_test windowsapp_walks_session_start windowsapp_walks_session_stop windowsapp_client
                        windowsapp_pairing windowsapp_console_player windowsapp_installer windowsapp_deployment
                        windowsapp_platform windowsapp_videocompress windowsapp_narrowflow windowsapp_player
                        windowsapp_demo_narrowflow
                        windowsapp_liveffi windowsapp_no_build_paths windowsapp_no_demo_standins
                        windowsapp_close)
    if(TEST ${_win_app_test})
      exam_test_own_home(${_win_app_test})
    endif()
  endforeach()
endif()

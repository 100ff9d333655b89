# exam_add_test(<name> LABEL <labels...> SOURCES <files...> [LIBS <targets...>]
#               [FIXTURES <fixtures...>] [ENV <VAR=value...>] [XVFB])
# exam_add_test(<name> LABEL <labels...> COMMAND <program> [<args...>] ...)
# Builds one GoogleTest program (or, with COMMAND, runs a script of the
# tree's tooling) and registers it with CTest under its labels.
# Every test carries a label so `ctest -L <label>` runs one feature's tests;
# a test of a feature that is also about robustness carries both.
# XVFB runs the program on a display of its own (Xvfb with Mesa's OpenGL)
# instead of Qt's offscreen platform, for tests that need a real scene graph.
#
# Every test runs with a home folder of its own: HOME and the XDG folders
# (config, data, cache, state, runtime) under build/test-home/<name>, made
# empty before each run. A test registered with add_test directly gets the
# same through exam_test_own_home(<name>...); the configuration stops on a
# test that has none (exam_check_test_homes, at the end of the top folder).
# The fixture real_home_untouched, which every test requires, fails the run
# when anything appeared in the real home folder while the tests ran.
find_package(GTest REQUIRED)
# The first X display number XVFB tests try (the next free one is taken), so
# that trees testing side by side can keep to display numbers of their own.
set(EXAM_XVFB_FIRST_DISPLAY 99 CACHE STRING "First X display number the tests on Xvfb try")

# The tests replace HOME, so the home folder to watch is the one of whoever
# configured the build.
set(EXAM_REAL_HOME "$ENV{HOME}" CACHE PATH "Home folder the tests must leave untouched")
# What may change in the real home while the tests run without a test having
# written it, relative to the home folder: the compiler cache, written by any
# build that runs beside the tests, and npm's cache, written when a build
# fetches its Node packages.
set(EXAM_REAL_HOME_IGNORED ".cache/ccache;.ccache;.npm;.cache/exam-client-deps" CACHE STRING
  "Folders of the real home that other programs may change while the tests run (the build cache, npm's, the Windows libraries' cache)")
set(EXAM_TEST_HOMES ${CMAKE_BINARY_DIR}/test-home)

# The live-room tests' private network namespace (tests/libs/liveroom), where
# the Windows program's close test runs too (cmake/WindowsLeg.cmake). Named
# after the build folder, so that two trees can run their tests at once;
# trees built at the same path (in private mount namespaces) name their own
# with EXAM_LIVEROOM_NETNS.
string(MD5 _lr_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${_lr_hash}" 0 8 _lr_hash)
set(EXAM_LIVEROOM_NETNS "exam-lr-${_lr_hash}" CACHE STRING "Network namespace of the live-room tests")
# Where the live-room fixtures keep the fake server's files and the exam
# service started in the namespace.
set(EXAM_LIVEROOM_FAKE_DIR ${CMAKE_BINARY_DIR}/tests/libs/liveroom/fake)
set(EXAM_LIVEROOM_SERVICE_DIR ${CMAKE_BINARY_DIR}/tests/libs/liveroom/exam-service)

# The environment that gives test <name> a home of its own.
function(_exam_test_home_environment name out)
  set(home ${EXAM_TEST_HOMES}/${name})
  set(${out} HOME=${home}/home XDG_CONFIG_HOME=${home}/config XDG_DATA_HOME=${home}/data
             XDG_CACHE_HOME=${home}/cache XDG_STATE_HOME=${home}/state XDG_RUNTIME_DIR=${home}/runtime
      PARENT_SCOPE)
endfunction()

function(_exam_note_test_home name)
  set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED real_home_untouched)
  set_property(GLOBAL APPEND PROPERTY EXAM_TESTS_WITH_HOME ${name})
endfunction()

# exam_test_own_home(<test>...): a home of its own for each test registered
# in this folder with add_test; it overrides any HOME or XDG folder the test
# set before.
function(exam_test_own_home)
  foreach(name IN LISTS ARGN)
    _exam_test_home_environment(${name} home_environment)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${home_environment})
    _exam_note_test_home(${name})
  endforeach()
endfunction()

# The headers nearly every test program parses, GoogleTest's and Qt Core's,
# precompiled once (EXAM_PRECOMPILED_HEADERS) by a library of their own and
# reused by every test: otherwise they are most of each test file's compile.
# The compiler takes a precompiled header only where every macro defined
# when it was made is defined again, so the library defines no more than
# any test does (Qt Core's and GoogleTest's), and each test links Qt Core.
# A test's files still include what they use.
set(EXAM_TEST_PRECOMPILED_HEADERS
  <gtest/gtest.h> <gmock/gmock.h> <QObject> <QString> <QList> <QHash> <QVariant>
  <QJsonObject> <QJsonArray> <QJsonDocument> <QDateTime> <QUrl> <QDir> <QFile>
  <QTemporaryDir>)

# The test programs' own files are compiled at EXAM_TEST_OPTIMIZATION, -O1
# unless a first configuration asks otherwise, rather than the tree's -O2
# (not in a Debug tree): they are the glue around the libraries under test,
# which keep the tree's level, and -O1 compiles a test file in 10-20 % less
# time (its precompiled header the same, so the two still match). CI, which
# only runs them, asks for -O0: another fifth less.
set(EXAM_TEST_OPTIMIZATION -O1 CACHE STRING "Optimization level of the test programs' own files")
function(exam_test_program_options target)
  target_compile_options(${target} PRIVATE
    $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<NOT:$<CONFIG:Debug>>>:${EXAM_TEST_OPTIMIZATION}>)
endfunction()

function(_exam_test_precompiled_headers target)
  if(NOT EXAM_PRECOMPILED_HEADERS)
    return()
  endif()
  if(NOT TARGET exam_test_pch)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/exam_test_pch.cpp
      CONTENT "// Holds the test programs' precompiled header.\n")
    add_library(exam_test_pch OBJECT ${CMAKE_BINARY_DIR}/exam_test_pch.cpp)
    target_link_libraries(exam_test_pch PRIVATE Qt6::Core GTest::gtest GTest::gmock)
    target_precompile_headers(exam_test_pch PRIVATE ${EXAM_TEST_PRECOMPILED_HEADERS})
    set_target_properties(exam_test_pch PROPERTIES AUTOMOC OFF)
    exam_test_program_options(exam_test_pch)
  endif()
  target_link_libraries(${target} PRIVATE Qt6::Core)
  target_precompile_headers(${target} REUSE_FROM exam_test_pch)
  # Loading the header costs about a second: not for the file that gathers
  # a test's moc output, which is mostly empty.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  # Says so should a test's flags ever differ enough for the compiler to
  # set the header aside (it then parses the headers as before).
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
endfunction()

function(exam_add_test name)
  cmake_parse_arguments(T "XVFB" "TIMEOUT" "LABEL;SOURCES;LIBS;FIXTURES;ENV;COMMAND" ${ARGN})
  if(NOT T_LABEL)
    message(FATAL_ERROR "exam_add_test(${name}): LABEL is required")
  endif()
  if(T_COMMAND)
    add_test(NAME ${name} COMMAND ${T_COMMAND})
  else()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
    exam_test_program_options(${name})
    _exam_test_precompiled_headers(${name})
    if(T_XVFB)
      add_test(NAME ${name} COMMAND xvfb-run --server-num=${EXAM_XVFB_FIRST_DISPLAY} --auto-servernum
        --server-args=-screen\ 0\ 1280x800x24\ +extension\ GLX\ -nolisten\ tcp $<TARGET_FILE:${name}>)
      list(APPEND T_ENV QT_QPA_PLATFORM=xcb)
    else()
      add_test(NAME ${name} COMMAND ${name})
    endif()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  _exam_test_home_environment(${name} home_environment)
  set_tests_properties(${name} PROPERTIES
    LABELS "${T_LABEL}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FORCE_STDERR_LOGGING=1;EXAM_PAIRING_PORT=0;${home_environment};${T_ENV}")
  if(T_FIXTURES)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${T_FIXTURES}")
  endif()
  _exam_note_test_home(${name})
endfunction()

# The guard of the real home folder: a set-up that notes the time and the
# home's top-level entries and empties every test's home, and a clean-up that
# lists what appeared in the real home since. Called once, by tests/.
function(exam_add_real_home_guard)
  set(guard ${PROJECT_SOURCE_DIR}/tests/support/real-home-guard.sh)
  set(state ${CMAKE_BINARY_DIR}/real-home-guard)
  add_test(NAME real_home_guard_start
    COMMAND bash ${guard} start ${state} "${EXAM_REAL_HOME}" ${EXAM_TEST_HOMES} ${EXAM_TEST_HOMES}.list)
  add_test(NAME real_home_guard_check
    COMMAND bash ${guard} check ${state} "${EXAM_REAL_HOME}" ${EXAM_REAL_HOME_IGNORED}
            ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  set_tests_properties(real_home_guard_start PROPERTIES
    FIXTURES_SETUP real_home_untouched LABELS fixture TIMEOUT 60)
  set_tests_properties(real_home_guard_check PROPERTIES
    FIXTURES_CLEANUP real_home_untouched LABELS fixture TIMEOUT 120)
endfunction()

# exam_limit_below_timeout(<test>...): tells each test (registered in this
# folder, with its TIMEOUT set) the time it has, EXAM_TEST_LIMIT seconds, a
# little less than its TIMEOUT: the Wine tests end themselves at that limit
# (scripts/wine/limits.sh), saying which step ran out and leaving nothing
# running, before CTest would kill them without a word.
function(exam_limit_below_timeout)
  foreach(name IN LISTS ARGN)
    get_test_property(${name} TIMEOUT timeout)
    if(NOT timeout)
      message(FATAL_ERROR "exam_limit_below_timeout: ${name} has no TIMEOUT")
    endif()
    math(EXPR margin "${timeout} / 10")
    if(margin LESS 30)
      set(margin 30)
    endif()
    math(EXPR limit "${timeout} - ${margin}")
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT EXAM_TEST_LIMIT=${limit})
  endforeach()
endfunction()

function(_exam_tests_under dir out)
  get_property(found DIRECTORY ${dir} PROPERTY TESTS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _exam_tests_under(${subdir} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Stops the configuration on a test without a home of its own, and writes the
# list of test homes the guard's set-up empties.
function(exam_check_test_homes)
  _exam_tests_under(${CMAKE_SOURCE_DIR} tests)
  get_property(with_home GLOBAL PROPERTY EXAM_TESTS_WITH_HOME)
  set(without_home ${tests})
  list(REMOVE_ITEM without_home ${with_home} real_home_guard_start real_home_guard_check)
  if(without_home)
    list(JOIN without_home ", " named)
    message(FATAL_ERROR "These tests would run in the real home folder: ${named}. "
                        "Register them with exam_add_test, or call exam_test_own_home after add_test.")
  endif()
  list(JOIN with_home "\n" lines)
  file(WRITE ${EXAM_TEST_HOMES}.list "${lines}\n")
endfunction()

# exam_add_test(<name> LABEL <label> SOURCES <files...> [LIBS <targets...>]
#               [FIXTURES <fixtures...>] [ENV <VAR=value...>] [XVFB])
# exam_add_test(<name> LABEL <label> COMMAND <program> [<args...>] ...)
# Builds one GoogleTest program (or, with COMMAND, runs a script of the
# tree's tooling) and registers it with CTest under <label>.
# Every test carries a label so `ctest -L <label>` runs one feature's tests.
# XVFB runs the program on a display of its own (Xvfb with Mesa's OpenGL)
# instead of Qt's offscreen platform, for tests that need a real scene graph.
find_package(GTest REQUIRED)

function(exam_add_test name)
  cmake_parse_arguments(T "XVFB" "LABEL;TIMEOUT" "SOURCES;LIBS;FIXTURES;ENV;COMMAND" ${ARGN})
  if(NOT T_LABEL)
    message(FATAL_ERROR "exam_add_test(${name}): LABEL is required")
  endif()
  if(T_COMMAND)
    add_test(NAME ${name} COMMAND ${T_COMMAND})
  else()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
    if(T_XVFB)
      add_test(NAME ${name} COMMAND xvfb-run --auto-servernum
        --server-args=-screen\ 0\ 1280x800x24\ +extension\ GLX\ -nolisten\ tcp $<TARGET_FILE:${name}>)
      list(APPEND T_ENV QT_QPA_PLATFORM=xcb)
    else()
      add_test(NAME ${name} COMMAND ${name})
    endif()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${T_LABEL}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FORCE_STDERR_LOGGING=1;EXAM_PAIRING_PORT=0;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/${name}/config;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-home/${name}/data;${T_ENV}")
  if(T_FIXTURES)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${T_FIXTURES}")
  endif()
endfunction()

# Deployment of the Windows program (no deployment tool is built when Qt is
# cross-compiled): the host program with its embedding library and plugin
# libraries, the application library as data/app.so, Qt's DLLs, the plugins
# and QML imports the client loads, and the MinGW runtime (stripped), which
# Qt and the client link dynamically, all in bin/. Runs after every build of the
# application library, copying only what changed.
set(EXAM_WINDOWS_HOST_BIN "" CACHE PATH "The Windows leg's bin folder (exam.exe, embedder.dll, the plugins)")
if(NOT EXISTS ${EXAM_WINDOWS_HOST_BIN}/exam.exe)
  message(FATAL_ERROR "The Windows program needs the host program: set EXAM_WINDOWS_HOST_BIN "
                      "to the Windows leg's bin folder (the Linux build does so)")
endif()
set(_qt ${QT6_INSTALL_PREFIX})
set(_bin ${CMAKE_BINARY_DIR}/bin)
set(_runtime)
foreach(_dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_dll}
    OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS ${_path})
    message(FATAL_ERROR "The MinGW runtime ${_dll} is missing (looked for ${_path})")
  endif()
  list(APPEND _runtime ${_path})
endforeach()
file(GLOB _qt_dlls ${_qt}/bin/*.dll)
file(GLOB _host_dlls ${EXAM_WINDOWS_HOST_BIN}/*.dll)

set(_deploy_commands
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_bin}/data
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${EXAM_WINDOWS_HOST_BIN}/exam.exe ${_host_dlls} ${_bin}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:app> ${_bin}/data/app.so
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_qt_dlls} ${_bin}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${_qt}/qml ${_bin}/qml)
# The MinGW runtime without its debugging sections (18 MB of libstdc++'s
# 20): Wine reads a DLL's every section into memory at start-up, and no
# user debugs the runtime.
foreach(_path IN LISTS _runtime)
  get_filename_component(_name ${_path} NAME)
  list(APPEND _deploy_commands COMMAND ${CMAKE_STRIP} --strip-debug -o ${_bin}/${_name} ${_path})
endforeach()
# Qt's own plugins, without the development-only ones (QML tooling, lint).
foreach(_kind platforms imageformats iconengines multimedia tls generic)
  if(IS_DIRECTORY ${_qt}/plugins/${_kind})
    list(APPEND _deploy_commands
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${_qt}/plugins/${_kind} ${_bin}/${_kind})
  endif()
endforeach()
# Qt would otherwise look for plugins and imports in folders named after
# its own install layout.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/qt.conf "[Paths]\nPrefix=.\nPlugins=.\nQmlImports=qml\n")
list(APPEND _deploy_commands
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_BINARY_DIR}/qt.conf ${_bin}/qt.conf)
add_custom_target(exam ALL ${_deploy_commands} VERBATIM)
add_dependencies(exam app app_data)

# exam_add_module(<target> URI <Exam.Name> [USES <targets...>] [IMPORTS <QML modules...>]
#                 [OWN_PRECOMPILED_HEADER])
#
# One layer or feature of the application: a static library with the C++
# files under the calling folder, and one QML module (URI) with the QML files
# and assets there. USES is everything the module may include or import:
# it becomes the module's link line and its QML dependencies, and
# scripts/check-layers.py holds every #include and QML import to it.
# IMPORTS goes into the module's qmldir as it is (a Qt Quick Controls style
# names the style it falls back to there).
#
# The QML-facing C++ types of a module are declared in the header named
# <Name>QmlTypes.h at the module's root (QML_FOREIGN beside the classes),
# because Qt's generated registration includes each registered header by its
# bare file name, and only the root folder is on its include path.
#
# The application library takes every module whole (app/CMakeLists.txt), so
# each module's QML types register themselves when the library loads, and
# programs that link the application library (the tests) find every symbol
# there once.
# Files in a folder named "demo" are the demo stand-ins: only a build with
# EXAM_DEMO_STANDINS has them (see the option in the top CMakeLists.txt).
function(exam_leave_out_demo_files list)
  if(EXAM_DEMO_STANDINS)
    return()
  endif()
  set(_kept)
  foreach(_file IN LISTS ${list})
    # Judged by the path inside the module, whatever folder holds the tree.
    if(IS_ABSOLUTE "${_file}")
      file(RELATIVE_PATH _inside ${CMAKE_CURRENT_SOURCE_DIR} ${_file})
    else()
      set(_inside ${_file})
    endif()
    if(NOT _inside MATCHES "(^|/)demo/")
      list(APPEND _kept ${_file})
    endif()
  endforeach()
  set(${list} ${_kept} PARENT_SCOPE)
endfunction()

# The Qt headers most modules include, precompiled once per tree and reused
# by every module (EXAM_PRECOMPILED_HEADERS): the first module built with
# exam_add_module owns the precompiled header, the others take it as it is.
# They share its flags (the same compiler, options and Qt libraries; defines
# that only name a linked Qt library do not reach these headers), and
# -Winvalid-pch says so should one ever not. A module's files still include
# what they use: the list only saves parsing the same headers again.
set(EXAM_MODULE_PRECOMPILED_HEADERS
  <QObject> <QString> <QList> <QHash> <QPointer> <QVariant> <QJsonObject>
  <QJsonArray> <QJsonDocument> <QDateTime> <QUrl> <QQmlEngine>)

# A module whose flags differ from the owner's (OWN_PRECOMPILED_HEADER: a
# library that adds -pthread, and with it _REENTRANT) precompiles the same
# headers for itself.
function(_exam_module_precompiled_headers target own)
  if(NOT EXAM_PRECOMPILED_HEADERS)
    return()
  endif()
  get_property(_owner GLOBAL PROPERTY EXAM_MODULE_PCH_OWNER)
  if(own)
    target_precompile_headers(${target} PRIVATE ${EXAM_MODULE_PRECOMPILED_HEADERS})
  elseif(_owner)
    target_precompile_headers(${target} REUSE_FROM ${_owner})
  else()
    target_precompile_headers(${target} PRIVATE ${EXAM_MODULE_PRECOMPILED_HEADERS})
    set_property(GLOBAL PROPERTY EXAM_MODULE_PCH_OWNER ${target})
  endif()
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
endfunction()

function(exam_add_module target)
  cmake_parse_arguments(M "OWN_PRECOMPILED_HEADER" "URI" "USES;IMPORTS" ${ARGN})
  if(NOT M_URI)
    message(FATAL_ERROR "exam_add_module(${target}): URI is required")
  endif()

  file(GLOB_RECURSE _cpp CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # Likewise a .cpp file in a folder named "windows" takes the place of its
  # namesake one folder up in the Windows build (a library the original uses
  # has no Windows build here); other builds leave it out.
  set(_kept)
  foreach(_file IN LISTS _cpp)
    get_filename_component(_dir "${_file}" DIRECTORY)
    get_filename_component(_name "${_file}" NAME)
    get_filename_component(_dir_name "${_dir}" NAME)
    if(NOT _file MATCHES "\\.cpp$")
      list(APPEND _kept ${_file})
    elseif(_dir_name STREQUAL "windows")
      if(WIN32)
        list(APPEND _kept ${_file})
      endif()
    elseif(NOT (WIN32 AND EXISTS ${_dir}/windows/${_name}))
      list(APPEND _kept ${_file})
    endif()
  endforeach()
  set(_cpp ${_kept})
  exam_leave_out_demo_files(_cpp)
  file(GLOB_RECURSE _qml RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.qml)
  # A QML file in a folder named "windows" takes the place of its namesake
  # one folder up in the Windows build, where a module the original imports
  # has no Windows build here; other builds leave it out.
  set(_kept)
  foreach(_file IN LISTS _qml)
    get_filename_component(_dir "${_file}" DIRECTORY)
    get_filename_component(_name "${_file}" NAME)
    get_filename_component(_dir_name "${_dir}" NAME)
    if(_dir_name STREQUAL "windows")
      if(WIN32)
        list(APPEND _kept ${_file})
      endif()
    elseif(NOT (WIN32 AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/windows/${_name}))
      list(APPEND _kept ${_file})
    endif()
  endforeach()
  set(_qml ${_kept})
  exam_leave_out_demo_files(_qml)
  file(GLOB_RECURSE _assets RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/assets/*)

  qt_add_library(${target} STATIC ${_cpp})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  # Headers are included by their path under app/, e.g.
  # "features/exam/domain/ExamProvider.h".
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/app)
  if(EXAM_DEMO_STANDINS)
    target_compile_definitions(${target} PRIVATE EXAM_DEMO_STANDINS)
  endif()

  string(REPLACE "." "/" _uri_path ${M_URI})
  set(_qml_dependencies QtQuick)
  foreach(_used IN LISTS M_USES)
    get_property(_used_uri GLOBAL PROPERTY EXAM_MODULE_URI_${_used})
    if(_used_uri)
      list(APPEND _qml_dependencies ${_used_uri})
    endif()
  endforeach()

  set(_qml_args)
  if(M_IMPORTS)
    list(APPEND _qml_args IMPORTS ${M_IMPORTS})
  endif()
  if(_qml)
    list(APPEND _qml_args QML_FILES ${_qml})
  endif()
  if(_assets)
    list(APPEND _qml_args RESOURCES ${_assets})
  endif()
  qt_add_qml_module(${target}
    URI ${M_URI}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/${_uri_path}
    DEPENDENCIES ${_qml_dependencies}
    NO_PLUGIN
    ${_qml_args})

  target_link_libraries(${target} PUBLIC ${M_USES})
  _exam_module_precompiled_headers(${target} ${M_OWN_PRECOMPILED_HEADER})
  set_property(GLOBAL PROPERTY EXAM_MODULE_URI_${target} ${M_URI})
  set_property(GLOBAL APPEND PROPERTY EXAM_MODULES ${target})
endfunction()

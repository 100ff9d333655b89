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
# The demo stand-ins and what switches them on (see the option in the top
# CMakeLists.txt) are C++ files a module's flavour decides: the files in its
# folders named "demo", which only a demo program has, and the files that
# test EXAM_DEMO_STANDINS. Everything else of a module is the same in every
# flavour and compiles once per tree: a tree that builds both the release
# program and a demo one (EXAM_DEMO_PROGRAM) shares it between the two, and
# only the flavoured files compile twice. The flavours a tree builds:
# `release`, `demo`, or both.
# Every QML module compiles its QML through cmake/qmlcachegen-stable.sh.in,
# which makes qmlcachegen's C++ the same in any build folder, so that the
# compiler cache serves a second tree of these sources. exam_stable_qmlcachegen(<target>)
# before qt_add_qml_module(<target>) sets it.
get_target_property(_qmlcachegen ${QT_CMAKE_EXPORT_NAMESPACE}::qmlcachegen LOCATION)
configure_file(${CMAKE_CURRENT_LIST_DIR}/qmlcachegen-stable.sh.in ${CMAKE_BINARY_DIR}/qmlcachegen-stable.sh
  @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
function(exam_stable_qmlcachegen target)
  set_target_properties(${target} PROPERTIES QT_QMLCACHEGEN_EXECUTABLE ${CMAKE_BINARY_DIR}/qmlcachegen-stable.sh)
endfunction()

if(EXAM_DEMO_PROGRAM)
  set(EXAM_APP_FLAVOURS release demo)
elseif(EXAM_DEMO_STANDINS)
  set(EXAM_APP_FLAVOURS demo)
else()
  set(EXAM_APP_FLAVOURS release)
endif()

# Splits the C++ files of <list> into <shared>, <switched> (the .cpp files
# outside "demo" folders that test the switch) and <standins> (the files in
# "demo" folders). A header outside them cannot test the switch: the files
# including it are compiled once for both flavours.
function(_exam_split_flavoured list shared switched standins)
  set(_shared)
  set(_switched)
  set(_standins)
  foreach(_file IN LISTS ${list})
    file(RELATIVE_PATH _inside ${CMAKE_CURRENT_SOURCE_DIR} ${_file})
    if(_inside MATCHES "(^|/)demo/")
      list(APPEND _standins ${_file})
      continue()
    endif()
    file(STRINGS ${_file} _switch REGEX "EXAM_DEMO_STANDINS" LIMIT_COUNT 1)
    if(NOT _switch)
      list(APPEND _shared ${_file})
    elseif(_file MATCHES "\\.cpp$")
      list(APPEND _switched ${_file})
    else()
      message(FATAL_ERROR "${_file}: test EXAM_DEMO_STANDINS in a .cpp file, not in a header")
    endif()
  endforeach()
  set(${shared} ${_shared} PARENT_SCOPE)
  set(${switched} ${_switched} PARENT_SCOPE)
  set(${standins} ${_standins} PARENT_SCOPE)
endfunction()

# <target>_<flavour>: the module's files that test the switch, compiled as
# the module's own files are, in the demo flavour with EXAM_DEMO_STANDINS;
# and in the demo flavour <target>_standins, the stand-ins themselves. Each
# is listed for its flavour's application library.
function(_exam_add_flavoured_parts target switched standins)
  foreach(_flavour IN LISTS EXAM_APP_FLAVOURS)
    set(_parts)
    if(switched)
      # Their headers are the module's, moc'ed there once: no moc here.
      add_library(${target}_${_flavour} STATIC ${switched})
      set_target_properties(${target}_${_flavour} PROPERTIES AUTOMOC OFF)
      list(APPEND _parts ${target}_${_flavour})
    endif()
    if(standins AND _flavour STREQUAL "demo")
      add_library(${target}_standins STATIC ${standins})
      list(APPEND _parts ${target}_standins)
    endif()
    foreach(_part IN LISTS _parts)
      set_target_properties(${_part} PROPERTIES POSITION_INDEPENDENT_CODE ON)
      target_link_libraries(${_part} PUBLIC ${target} PRIVATE $<TARGET_PROPERTY:${target},LINK_LIBRARIES>)
      target_include_directories(${_part} PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
      target_compile_definitions(${_part} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
      if(_flavour STREQUAL "demo")
        target_compile_definitions(${_part} PRIVATE EXAM_DEMO_STANDINS)
      endif()
      _exam_module_precompiled_headers(${_part} FALSE)
      set_property(GLOBAL APPEND PROPERTY EXAM_MODULES_${_flavour} ${_part})
    endforeach()
  endforeach()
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
  _exam_split_flavoured(_cpp _cpp _switched _standins)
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
  foreach(_file IN LISTS _qml)
    if(_file MATCHES "(^|/)demo/")
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${_file}: the demo stand-ins are C++ only")
    endif()
  endforeach()
  file(GLOB_RECURSE _assets RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/assets/*)

  qt_add_library(${target} STATIC ${_cpp})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  # Headers are included by their path under app/, e.g.
  # "features/exam/domain/ExamProvider.h".
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/app)

  exam_stable_qmlcachegen(${target})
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
  _exam_add_flavoured_parts(${target} "${_switched}" "${_standins}")
  set_property(GLOBAL PROPERTY EXAM_MODULE_URI_${target} ${M_URI})
  set_property(GLOBAL APPEND PROPERTY EXAM_MODULES ${target})
endfunction()

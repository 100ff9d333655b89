# ONNX Runtime as the imported target onnxruntime::onnxruntime: the headers
# and the Linux x64 library that scripts/deps/onnxruntime.sh unpacks into
# .deps/onnxruntime (Debian packages none). The library is copied beside the
# program (build/bin), which finds it there through its $ORIGIN run path.
set(EXAM_ONNXRUNTIME_ROOT ${PROJECT_SOURCE_DIR}/.deps/onnxruntime CACHE PATH
  "Folder with include/onnxruntime_cxx_api.h and lib/libonnxruntime.so.1")
set(_ort_header ${EXAM_ONNXRUNTIME_ROOT}/include/onnxruntime_cxx_api.h)

# Windows: the package's DLL (built with MSVC; its API is plain C with inline
# C++ wrappers, so MinGW code uses it through an import library made here).
if(WIN32)
  set(_ort_dll ${EXAM_ONNXRUNTIME_ROOT}/windows/onnxruntime.dll)
  if(NOT EXISTS ${_ort_header} OR NOT EXISTS ${_ort_dll})
    message(FATAL_ERROR "ONNX Runtime for Windows is missing: no ${_ort_header} or no ${_ort_dll}.\n"
                        "Run scripts/deps/onnxruntime.sh to fetch it.")
  endif()
  find_program(EXAM_GENDEF gendef REQUIRED)
  find_program(EXAM_DLLTOOL x86_64-w64-mingw32-dlltool REQUIRED)
  set(_ort_work ${CMAKE_BINARY_DIR}/onnxruntime)
  set(_ort_implib ${_ort_work}/libonnxruntime.dll.a)
  file(MAKE_DIRECTORY ${_ort_work} ${CMAKE_BINARY_DIR}/bin)
  if(NOT EXISTS ${_ort_implib} OR ${_ort_dll} IS_NEWER_THAN ${_ort_implib})
    execute_process(COMMAND ${EXAM_GENDEF} - ${_ort_dll}
      OUTPUT_FILE ${_ort_work}/onnxruntime.def COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${EXAM_DLLTOOL} -d ${_ort_work}/onnxruntime.def
      -l ${_ort_implib} -D onnxruntime.dll COMMAND_ERROR_IS_FATAL ANY)
  endif()
  foreach(_dll onnxruntime.dll onnxruntime_providers_shared.dll)
    configure_file(${EXAM_ONNXRUNTIME_ROOT}/windows/${_dll} ${CMAKE_BINARY_DIR}/bin/${_dll} COPYONLY)
  endforeach()
  add_library(onnxruntime::onnxruntime SHARED IMPORTED GLOBAL)
  set_target_properties(onnxruntime::onnxruntime PROPERTIES
    IMPORTED_LOCATION ${CMAKE_BINARY_DIR}/bin/onnxruntime.dll
    IMPORTED_IMPLIB ${_ort_implib}
    INTERFACE_INCLUDE_DIRECTORIES ${EXAM_ONNXRUNTIME_ROOT}/include)
  return()
endif()

set(_ort_library ${EXAM_ONNXRUNTIME_ROOT}/lib/libonnxruntime.so.1)
if(NOT EXISTS ${_ort_header} OR NOT EXISTS ${_ort_library})
  message(FATAL_ERROR
    "ONNX Runtime is missing: no ${_ort_header} or no ${_ort_library}.\n"
    "Run scripts/install-deps.sh (or scripts/deps/onnxruntime.sh alone) to fetch it, "
    "or point EXAM_ONNXRUNTIME_ROOT at a folder with include/ and lib/libonnxruntime.so.1.")
endif()

# Copied at configure time (and again whenever the source changes), so the
# imported location exists before anything links against it.
configure_file(${_ort_library} ${CMAKE_BINARY_DIR}/bin/libonnxruntime.so.1 COPYONLY)

add_library(onnxruntime::onnxruntime SHARED IMPORTED GLOBAL)
set_target_properties(onnxruntime::onnxruntime PROPERTIES
  IMPORTED_LOCATION ${CMAKE_BINARY_DIR}/bin/libonnxruntime.so.1
  IMPORTED_SONAME libonnxruntime.so.1
  INTERFACE_INCLUDE_DIRECTORIES ${EXAM_ONNXRUNTIME_ROOT}/include)

# ONNX Runtime as the imported target onnxruntime::onnxruntime: the headers
# and the Linux x64 library that scripts/deps/onnxruntime.sh unpacks into
# .deps/onnxruntime (Debian packages none). The library is copied beside the
# program (build/bin), which finds it there through its $ORIGIN run path.
set(EXAM_ONNXRUNTIME_ROOT ${PROJECT_SOURCE_DIR}/.deps/onnxruntime CACHE PATH
  "Folder with include/onnxruntime_cxx_api.h and lib/libonnxruntime.so.1")
set(_ort_header ${EXAM_ONNXRUNTIME_ROOT}/include/onnxruntime_cxx_api.h)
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

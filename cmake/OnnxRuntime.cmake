# ONNX Runtime: the headers, the Linux x64 library and the Windows DLLs that
# scripts/deps/onnxruntime.sh unpacks into .deps/onnxruntime (Debian packages
# none). The client does not link the runtime: it loads the library beside
# the program when voice detection or the face models first need it
# (app/features/inference/engine/OnnxRuntimeLibrary.cpp), so that a missing
# library, or on Windows a missing Visual C++ runtime, which the DLL needs,
# leaves the rest of the program running and is said plainly. Hence:
#
# - onnxruntime::headers: the include folder, with ORT_API_MANUAL_INIT, so
#   that the C++ API takes its function table from the library loaded at run
#   time and names no symbol of it. What the client builds against.
# - onnxruntime::onnxruntime (Linux only): the same headers and the library
#   linked for real, for programs that call the runtime themselves
#   (bench/inference); such a program calls Ort::InitApi() before the C++ API.
#
# Either way the library is copied beside the program at configure time:
# build/bin on Linux, and bin/ of the Windows application build, where its
# deployment (cmake/WindowsDeploy.cmake) puts exam.exe.
set(EXAM_ONNXRUNTIME_ROOT ${PROJECT_SOURCE_DIR}/.deps/onnxruntime CACHE PATH
  "Folder with include/onnxruntime_cxx_api.h and lib/libonnxruntime.so.1")
set(_ort_header ${EXAM_ONNXRUNTIME_ROOT}/include/onnxruntime_cxx_api.h)

add_library(onnxruntime_headers INTERFACE)
add_library(onnxruntime::headers ALIAS onnxruntime_headers)
target_include_directories(onnxruntime_headers SYSTEM INTERFACE ${EXAM_ONNXRUNTIME_ROOT}/include)
# Every file that includes the C++ API agrees on how it is initialised.
target_compile_definitions(onnxruntime_headers INTERFACE ORT_API_MANUAL_INIT)

# Windows: the package's DLLs (built with MSVC; the API is plain C with
# inline C++ wrappers, so MinGW code can use it through the loaded library).
if(WIN32)
  set(_ort_dll ${EXAM_ONNXRUNTIME_ROOT}/windows/onnxruntime.dll)
  if(NOT EXISTS ${_ort_header} OR NOT EXISTS ${_ort_dll})
    message(FATAL_ERROR "ONNX Runtime for Windows is missing: no ${_ort_header} or no ${_ort_dll}.\n"
                        "Run scripts/deps/onnxruntime.sh to fetch it.")
  endif()
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  foreach(_dll onnxruntime.dll onnxruntime_providers_shared.dll)
    configure_file(${EXAM_ONNXRUNTIME_ROOT}/windows/${_dll} ${CMAKE_BINARY_DIR}/bin/${_dll} COPYONLY)
  endforeach()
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
  INTERFACE_LINK_LIBRARIES onnxruntime::headers)

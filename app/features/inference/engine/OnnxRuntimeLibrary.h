#pragma once

#include "shared/inference/InferenceRuntimeCheck.h"

#include <QString>

namespace exam {

// ONNX Runtime's shared library, loaded when a model first needs it rather
// than linked: the program starts and runs without it (a proctor needs no
// inference), and says what is missing instead. The library sits beside the
// program (build/bin on Linux; beside exam.exe on Windows, where the
// application library itself is data/app.so).
//
// The runtime's own telemetry (an uploader with a device id, an event store,
// a debug log and a session file outside the client's folders) is switched
// off for the whole process when the application library loads, before
// anything can load the runtime (ORT_DISABLE_TELEMETRY=1, whatever it was).
class OnnxRuntimeLibrary
{
public:
    OnnxRuntimeLibrary() = delete;

    // The library's file name: onnxruntime.dll, libonnxruntime.so.1.
    static QString fileName();
    // Where the runtime is looked for: beside the program, else beside the
    // application library (test programs live elsewhere in the build tree).
    // When it is in neither, the path beside the program.
    static QString defaultPath();

    // What keeps the library at `path` from loading, found without loading
    // anything: the file missing; on Windows, the Visual C++ runtime files it
    // needs not found. Once the library has loaded, nothing; after a failed
    // load of `path`, that failure. Any thread.
    static RuntimeProblem check(const QString &path);

    // Loads the library at `path` and points ONNX Runtime's C++ API at it,
    // once per process: later calls with a path that exists answer at once
    // (one runtime serves the process); a path with no file fails whatever
    // is loaded. A failure is not kept: the next call tries again (after the
    // Visual C++ runtime is installed, say). Any thread.
    static RuntimeProblem load(const QString &path);

    // The loaded runtime's version ("1.23.0"); empty before it loads.
    static QString version();
};

} // namespace exam

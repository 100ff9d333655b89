#include "features/inference/engine/OnnxRuntimeLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>

#include <mutex>
#include <onnxruntime_cxx_api.h>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

// The C++ API takes its function table from the library loaded here and
// names none of its symbols: cmake/OnnxRuntime.cmake defines this for every
// file built against the headers.
#ifndef ORT_API_MANUAL_INIT
#error "Build against onnxruntime::headers: the runtime is loaded at run time, not linked"
#endif

Q_LOGGING_CATEGORY(lcOnnxRuntime, "exam.inference.runtime")

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// What the process has loaded. The library is never unloaded once the C++
// API points into it.
struct LoadState
{
    std::mutex mutex;
    QLibrary *library = nullptr;
    QString version;
    // The last failed load, for check().
    QString failedPath;
    RuntimeProblem failure;
};

LoadState &loadState()
{
    static LoadState state;
    return state;
}

// A function of the application library, to find that library by.
void anchor() {}

// ONNX Runtime's Linux and macOS builds start a telemetry uploader with the
// first environment: it keeps a device id and an event store under the
// user's cache folder, a debug log and a session file in the temporary
// folder, and sends events to Microsoft. The client keeps nothing outside
// its own folders and sends nothing it does not need, so the runtime is told
// to start none of it. The API's DisableTelemetryEvents() cannot do that:
// it comes after the environment, by which time the uploader, its files and
// the device id exist; this variable, read when the first environment is
// made, keeps all of it from starting for the life of the process.
constexpr char telemetrySwitch[] = "ORT_DISABLE_TELEMETRY";

bool telemetrySwitchedOff()
{
    return qgetenv(telemetrySwitch) == "1";
}

// Set when the application library loads, before the program has started a
// thread: setting a variable races with threads that read the environment,
// which every library may do. It replaces any value from outside ("0" too).
const struct TelemetrySwitchAtLoad
{
    TelemetrySwitchAtLoad() { qputenv(telemetrySwitch, "1"); }
} telemetrySwitchAtLoad;

// The folder of the application library (libapp.so; data/app.so on Windows).
QString applicationLibraryDir()
{
#ifdef Q_OS_WIN
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&anchor), &module))
        return {};
    wchar_t path[4096];
    const DWORD length = GetModuleFileNameW(module, path, DWORD(std::size(path)));
    if (length == 0 || length >= std::size(path))
        return {};
    return QFileInfo(QString::fromWCharArray(path, int(length))).absolutePath();
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&anchor), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
#endif
}

#ifdef Q_OS_WIN
// The Visual C++ runtime files onnxruntime.dll imports (it is built with
// MSVC) that the system's search for libraries does not find. Only looks:
// nothing is loaded.
QStringList missingVisualCppFiles()
{
    QStringList missing;
    for (const wchar_t *name : {L"vcruntime140.dll", L"vcruntime140_1.dll", L"msvcp140.dll", L"msvcp140_1.dll"}) {
        if (SearchPathW(nullptr, name, nullptr, 0, nullptr, nullptr) == 0)
            missing.append(QString::fromWCharArray(name));
    }
    return missing;
}
#endif

RuntimeProblem problemWith(const QString &path, RuntimeProblem::Kind kind)
{
    const QFileInfo file(path);
    RuntimeProblem problem;
    problem.kind = kind;
    problem.library = file.fileName();
    problem.folder = file.absolutePath();
    return problem;
}

RuntimeProblem broken(const QString &path, const QString &detail)
{
    RuntimeProblem problem = problemWith(path, RuntimeProblem::Kind::LibraryBroken);
    problem.detail = detail;
#ifdef Q_OS_WIN
    // A library that is there but does not load most often lacks the Visual
    // C++ runtime (LoadLibrary's ERROR_MOD_NOT_FOUND for a dependency).
    const QStringList missing = missingVisualCppFiles();
    if (!missing.isEmpty()) {
        problem.kind = RuntimeProblem::Kind::VisualCppMissing;
        problem.missing = missing;
    }
#endif
    return problem;
}

// What can be seen to be missing without loading anything.
RuntimeProblem findMissing(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return problemWith(path, RuntimeProblem::Kind::LibraryMissing);
#ifdef Q_OS_WIN
    const QStringList missing = missingVisualCppFiles();
    if (!missing.isEmpty()) {
        RuntimeProblem problem = problemWith(path, RuntimeProblem::Kind::VisualCppMissing);
        problem.missing = missing;
        return problem;
    }
#endif
    return {};
}

// Loads the library and sets the C++ API up; the caller holds the lock.
RuntimeProblem loadLocked(LoadState &state, const QString &path)
{
    // Something in the process changed the switch since it was set: set it
    // again, late as it is, rather than let the runtime start its uploader.
    if (!telemetrySwitchedOff()) {
        qCWarning(lcOnnxRuntime) << "The runtime's telemetry switch was changed; setting it again";
        qputenv(telemetrySwitch, "1");
    }
    auto library = std::make_unique<QLibrary>(path);
    if (!library->load())
        return broken(path, library->errorString());
    using GetApiBase = const OrtApiBase *(ORT_API_CALL *)();
    const auto getApiBase = reinterpret_cast<GetApiBase>(library->resolve("OrtGetApiBase"));
    const OrtApiBase *base = getApiBase ? getApiBase() : nullptr;
    if (!base) {
        library->unload();
        return broken(path, u"it has no OrtGetApiBase"_s);
    }
    const QString version = QString::fromUtf8(base->GetVersionString());
    const OrtApi *api = base->GetApi(ORT_API_VERSION);
    if (!api) {
        library->unload();
        return broken(path, u"version %1 does not offer the API version %2 the client is built for"_s.arg(version).arg(
                                ORT_API_VERSION));
    }
    Ort::InitApi(api);
    state.library = library.release();
    state.version = version;
    qCInfo(lcOnnxRuntime).noquote() << u"ONNX Runtime %1 loaded from %2"_s.arg(version, QDir::toNativeSeparators(path));
    return {};
}

} // namespace

QString OnnxRuntimeLibrary::fileName()
{
#ifdef Q_OS_WIN
    return u"onnxruntime.dll"_s;
#else
    return u"libonnxruntime.so.1"_s;
#endif
}

QString OnnxRuntimeLibrary::defaultPath()
{
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    QStringList folders;
    for (const QString &folder : {program, applicationLibraryDir()}) {
        if (!folder.isEmpty() && !folders.contains(folder))
            folders.append(folder);
    }
    for (const QString &folder : std::as_const(folders)) {
        QString path = QDir(folder).filePath(fileName());
        if (QFileInfo(path).isFile())
            return path;
    }
    return folders.isEmpty() ? fileName() : QDir(folders.first()).filePath(fileName());
}

RuntimeProblem OnnxRuntimeLibrary::check(const QString &path)
{
    {
        LoadState &state = loadState();
        const std::lock_guard lock(state.mutex);
        if (state.library)
            return {};
        if (state.failure && state.failedPath == path)
            return state.failure;
    }
    return findMissing(path);
}

RuntimeProblem OnnxRuntimeLibrary::load(const QString &path)
{
    // A library that is not there fails whatever is loaded already.
    if (!QFileInfo(path).isFile())
        return problemWith(path, RuntimeProblem::Kind::LibraryMissing);
    LoadState &state = loadState();
    const std::lock_guard lock(state.mutex);
    if (state.library)
        return {};
    RuntimeProblem problem = loadLocked(state, path);
    state.failedPath = problem ? path : QString();
    state.failure = problem;
    return problem;
}

QString OnnxRuntimeLibrary::version()
{
    LoadState &state = loadState();
    const std::lock_guard lock(state.mutex);
    return state.version;
}

} // namespace exam

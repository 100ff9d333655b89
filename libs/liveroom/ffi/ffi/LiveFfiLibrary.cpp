#include "ffi/LiveFfiLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>

#include <map>

using namespace Qt::StringLiterals;

namespace exam {
namespace {

#ifdef Q_OS_WIN
constexpr auto libraryName = "livekit_ffi.dll"_L1;
#else
constexpr auto libraryName = "rtc-node.linux-x64-gnu.node"_L1;
// The Linux build of the library names Node's API functions for its Node
// entry point, which this program never calls; the loader binds every symbol
// at load time, so they must exist. This library of ours defines them, inert.
constexpr auto nodeApiName = "liblivekit_node_api_inert.so"_L1;

bool loadNodeApi(const QString &folder, QString *error)
{
    static QLibrary nodeApi;
    if (nodeApi.isLoaded())
        return true;
    nodeApi.setFileName(QDir(folder).filePath(nodeApiName));
    // Its symbols must be visible to libraries loaded after it.
    nodeApi.setLoadHints(QLibrary::ExportExternalSymbolsHint);
    if (nodeApi.load())
        return true;
    *error = u"LiveKit's SDK cannot be loaded: %1"_s.arg(nodeApi.errorString());
    return false;
}
#endif

template<typename F>
bool resolve(QLibrary &library, const char *name, F &function, QString *error)
{
    function = reinterpret_cast<F>(library.resolve(name));
    if (function)
        return true;
    *error = u"LiveKit's SDK in %1 lacks %2"_s.arg(library.fileName(), QLatin1StringView(name));
    return false;
}

bool openLibrary(const QString &path, LiveFfiLibrary &functions, QString *error)
{
    if (!QFileInfo::exists(path)) {
        *error = u"LiveKit's SDK is missing: no %1"_s.arg(QDir::toNativeSeparators(path));
        return false;
    }
#ifndef Q_OS_WIN
    if (!loadNodeApi(QFileInfo(path).absolutePath(), error))
        return false;
#endif
    // Never unloaded: the end of a QLibrary leaves its library loaded.
    QLibrary library(path);
    if (!library.load()) {
        *error = u"LiveKit's SDK cannot be loaded: %1"_s.arg(library.errorString());
        return false;
    }
    return resolve(library, "livekit_ffi_initialize", functions.initialize, error)
           && resolve(library, "livekit_ffi_request", functions.request, error)
           && resolve(library, "livekit_ffi_drop_handle", functions.dropHandle, error)
           && resolve(library, "livekit_ffi_dispose", functions.dispose, error);
}

} // namespace

QString LiveFfiLibrary::defaultPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(libraryName);
}

const LiveFfiLibrary *LiveFfiLibrary::load(const QString &path, QString *error)
{
    // Loaded libraries live as long as the process, and so do their tables
    // (a map's entries stay where they are).
    static QMutex mutex;
    static std::map<QString, LiveFfiLibrary> loaded;
    const QMutexLocker lock(&mutex);
    const QString key = QFileInfo(path).absoluteFilePath();
    if (const auto found = loaded.find(key); found != loaded.end())
        return &found->second;
    LiveFfiLibrary functions;
    if (!openLibrary(key, functions, error))
        return nullptr;
    return &loaded.emplace(key, functions).first->second;
}

} // namespace exam

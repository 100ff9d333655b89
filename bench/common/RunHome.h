#pragma once

#include <QByteArray>
#include <QTemporaryDir>

namespace exam::bench {

// Points the run's settings, data and caches into `home`, so that nothing a
// benchmark writes lands in the user's own folders.
inline void keepOutOfUsersHome(const QTemporaryDir &home)
{
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
}

} // namespace exam::bench

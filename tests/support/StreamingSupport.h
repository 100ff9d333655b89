#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace exam::testing {

// What the streaming download's memory test and benchmark share.

// A file of `size` deterministic bytes (an xorshift stream from `seed`) at
// `path`, written once and kept for later runs; empty when it cannot be written.
inline QString ensureGeneratedFile(const QString &path, qint64 size, quint64 seed)
{
    if (QFileInfo(path).size() == size)
        return path;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray block(1 << 20, Qt::Uninitialized);
    quint64 state = seed;
    for (qint64 written = 0; written < size; written += block.size()) {
        auto *words = reinterpret_cast<quint64 *>(block.data());
        for (qsizetype i = 0; i < block.size() / 8; ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            words[i] = state;
        }
        file.write(block);
    }
    return path;
}

// A figure of this process's /proc/self/status in kB ("VmRSS:", "VmHWM:"); -1
// when it cannot be read (on other systems than Linux).
inline qint64 procStatusKb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines)
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

} // namespace exam::testing

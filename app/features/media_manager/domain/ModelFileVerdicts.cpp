/*
 * Remembers, per file path, the lower-cased digest, size and modification time of a model file
 * found whole. A later check re-reads size and time from disk and trusts the verdict only while
 * they are unchanged.
 */
#include "features/media_manager/domain/ModelFileVerdicts.h"

#include <QDateTime>
#include <QFileInfo>

#include <optional>

namespace exam {

ModelFileVerdicts::ModelFileVerdicts(QObject *parent)
    : QObject(parent)
{
}

std::optional<ModelFileVerdicts::Stamp> ModelFileVerdicts::stampOf(const QString &path, const QString &sha1)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return std::nullopt;
    // The digest is lowered here so that stamps compare equal regardless of the case the caller
    // used.
    return Stamp{sha1.toLower(), file.size(), file.lastModified().toMSecsSinceEpoch()};
}

bool ModelFileVerdicts::isKnownWhole(const QString &path, const QString &sha1)
{
    const auto known = _whole.constFind(path);
    if (known == _whole.constEnd())
        return false;
    // The stamp is rebuilt with the stored digest, so the comparison can differ only in size or
    // modification time.
    const std::optional<Stamp> now = stampOf(path, known->sha1);
    if (!now || *now != *known) {
        _whole.remove(path);
        return false;
    }
    // The stored entry is kept even when the asked digest differs. An empty digest never counts as
    // whole.
    return !sha1.isEmpty() && known->sha1 == sha1.toLower();
}

void ModelFileVerdicts::recordWhole(const QString &path, const QString &sha1)
{
    // A missing file or an empty digest clears any earlier verdict for the path, so a stale entry
    // cannot survive a failed recording.
    if (const std::optional<Stamp> stamp = stampOf(path, sha1); stamp && !sha1.isEmpty())
        _whole.insert(path, *stamp);
    else
        _whole.remove(path);
}

void ModelFileVerdicts::forget(const QString &path)
{
    _whole.remove(path);
}

} // namespace exam

/*
 * Keeps the last listing whose models were all found whole, together with a stamp (path, size,
 * modification time) of each model's file. readyListing gives the listing back only while fresh
 * stamps equal the saved ones, and otherwise drops it. recordReady saves a listing only when it
 * has no rejected entries and every file can be stamped.
 */
#include "features/media_manager/domain/ModelReadiness.h"

#include "features/media_manager/data/ModelFileRules.h"
#include "features/media_manager/domain/ModelManagerService.h"

#include <QFileInfo>

namespace exam {

ModelReadiness::ModelReadiness(QObject *parent)
    : QObject(parent)
{
}

std::optional<ModelReadiness::Stamp> ModelReadiness::stampOf(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return std::nullopt;
    // The full path is part of the stamp, so a different folder or a renamed model also counts as
    // a change.
    return Stamp{path, file.size(), file.lastModified().toMSecsSinceEpoch()};
}

// The listing is all or nothing: an unusable folder, any bad name or any missing file gives no
// stamps at all. An empty listing gives an empty list, which still counts as a verdict.
std::optional<QList<ModelReadiness::Stamp>> ModelReadiness::stampsOf(const ModelListing &listing)
{
    const Result<QString> directory = ModelManagerService::getModelsDirectory();
    if (directory.isLeft())
        return std::nullopt;
    QList<Stamp> stamps;
    stamps.reserve(listing.models.size());
    for (const ModelInfoModel &model : listing.models) {
        const QString name = model.name.value_or(QString());
        if (ModelFileRules::nameProblem(name))
            return std::nullopt;
        const std::optional<Stamp> stamp = stampOf(directory.right() + QLatin1Char('/') + name);
        if (!stamp)
            return std::nullopt;
        stamps.append(*stamp);
    }
    return stamps;
}

std::optional<ModelListing> ModelReadiness::readyListing()
{
    if (!_listing)
        return std::nullopt;
    // When stampsOf gives nothing, the comparison is unequal, so a deleted file drops the verdict
    // just as a touched one does, for example one whose modifiedMs moved.
    if (stampsOf(*_listing) != _stamps) {
        forget();
        return std::nullopt;
    }
    return _listing;
}

void ModelReadiness::recordReady(const ModelListing &listing)
{
    // A listing with rejected entries is never kept, even if every usable file is whole.
    std::optional<QList<Stamp>> stamps = listing.rejected.isEmpty() ? stampsOf(listing) : std::nullopt;
    if (!stamps) {
        forget();
        return;
    }
    _listing = listing;
    _stamps = std::move(*stamps);
}

void ModelReadiness::forget()
{
    _listing.reset();
    _stamps.clear();
}

} // namespace exam

#pragma once

#include "features/media_manager/domain/StorageRepository.h"

#include <QObject>

#include <optional>

namespace exam {

// The last verdict that every model the service listed is in the models
// folder with its digest, kept for the run. The narrow catalogue builds its
// model indicator afresh at each return to its tab; the indicator takes this
// verdict instead of listing the models and hashing every file again, for as
// long as none of the listed files has changed (its size or its modification
// time) since they were found whole. A changed or missing file drops the
// verdict, and the next indicator checks everything again.
class ModelReadiness : public QObject
{
    Q_OBJECT
public:
    explicit ModelReadiness(QObject *parent = nullptr);

    // The listing whose files were all found whole, while none of them has
    // changed since; none otherwise.
    std::optional<ModelListing> readyListing();
    // Every model of `listing` was just found whole in the models folder; a
    // listing with entries left out is no verdict and is not kept.
    void recordReady(const ModelListing &listing);
    void forget();

private:
    struct Stamp
    {
        QString path;
        qint64 size = -1;
        qint64 modifiedMs = 0;
        bool operator==(const Stamp &) const = default;
    };
    static std::optional<Stamp> stampOf(const QString &path);
    static std::optional<QList<Stamp>> stampsOf(const ModelListing &listing);

    std::optional<ModelListing> _listing;
    QList<Stamp> _stamps;
};

} // namespace exam

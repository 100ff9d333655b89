#pragma once

#include <QMetaType>
#include <QString>

namespace exam {

// A model the check found missing or damaged, as the download screens list
// it; keyed by its name.
struct ModelToDownloadRow
{
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(qint64 size MEMBER size CONSTANT)
    Q_PROPERTY(QString sizeText MEMBER sizeText CONSTANT)
public:
    QString name;
    qint64 size = 0;
    QString sizeText; // e.g. "12.5 MB"

    bool operator==(const ModelToDownloadRow &) const = default;
};

} // namespace exam

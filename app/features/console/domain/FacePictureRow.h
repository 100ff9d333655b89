#pragma once

#include <QObject>
#include <QString>

namespace exam {

// One stored face picture of the selected examinee.
struct FacePictureRow
{
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString attachmentId MEMBER attachmentId CONSTANT)
    Q_PROPERTY(QString blurHash MEMBER blurHash CONSTANT)
public:
    // "image-<n>" or "crop-<n>" by the record's position.
    QString key;
    // Empty for a record without that picture (the placeholder alone).
    QString attachmentId;
    QString blurHash;

    bool operator==(const FacePictureRow &) const = default;
};

} // namespace exam

#pragma once

#include <QMetaType>
#include <QString>
#include <QUrl>

namespace exam {

// One pending upload of the conversation, as the composer's strip shows it:
// the first picked file of the task and the task's state.
struct AttachmentCard
{
    Q_GADGET
    Q_PROPERTY(QString taskId MEMBER taskId CONSTANT)
    Q_PROPERTY(QString fileName MEMBER fileName CONSTANT)
    Q_PROPERTY(QUrl source MEMBER source CONSTANT)
    // "initial", "loading", "success", "error" or "cancelled".
    Q_PROPERTY(QString status MEMBER status CONSTANT)
public:
    QString taskId;
    QString fileName;
    QUrl source;
    QString status;

    bool operator==(const AttachmentCard &) const = default;
};

} // namespace exam

Q_DECLARE_METATYPE(exam::AttachmentCard)

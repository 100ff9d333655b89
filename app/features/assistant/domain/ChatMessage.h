#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariantList>

namespace exam {

// One message of the conversation as the chat list shows it.
struct ChatMessage
{
    Q_GADGET
    Q_PROPERTY(QString messageId MEMBER id CONSTANT)
    Q_PROPERTY(QString authorId MEMBER authorId CONSTANT)
    Q_PROPERTY(bool sentByMe READ sentByMe CONSTANT)
    // "text", "file" or "stream" (an answer still arriving).
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    // The message text; for a streamed answer the pieces received so far.
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    // A streamed answer's state: "loading" before its first piece, then "streaming".
    Q_PROPERTY(QString streamStatus MEMBER streamStatus CONSTANT)
    // The stored files of a file message, as numbers.
    Q_PROPERTY(QVariantList attachmentIds MEMBER attachmentIds CONSTANT)
public:
    static inline const QString userAuthor = QStringLiteral("1");
    static inline const QString assistantAuthor = QStringLiteral("2");
    static inline const QString textKind = QStringLiteral("text");
    static inline const QString fileKind = QStringLiteral("file");
    static inline const QString streamKind = QStringLiteral("stream");

    QString id;
    QString authorId;
    QString kind;
    QString text;
    QString streamStatus;
    QVariantList attachmentIds;
    QDateTime createdAt;

    bool sentByMe() const { return authorId == userAuthor; }
    bool operator==(const ChatMessage &) const = default;
};

} // namespace exam

Q_DECLARE_METATYPE(exam::ChatMessage)

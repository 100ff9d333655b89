#pragma once

#include "core/helpers/QmlFilePicker.h"
#include "core/lists/KeyedListModel.h"
#include "core/providers/ProviderContainer.h"
#include "features/assistant/screens/AttachmentCard.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>

namespace exam {

class AssistantService;
class AssistantBotsProvider;
class ChatMessagesModel;
class ProfileProvider;
class Router;
class StorageService;

// What the assistant chat shows: it holds the conversation, the assistant's
// connection and the bot catalogue for as long as the screen lives, opens
// the conversation for the screen's bot, and gives the composer its rules.
class AssistantChatModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(exam::RecordListModel *messages READ messageRows CONSTANT)
    Q_PROPERTY(exam::AssistantService *conversation READ conversation CONSTANT)
    Q_PROPERTY(exam::RecordListModel *attachments READ attachments CONSTANT)
    Q_PROPERTY(exam::QmlFilePicker *picker READ picker CONSTANT)
    // The first bot's welcome with the user's first name in place of "{{x}}",
    // or the client's own greeting.
    Q_PROPERTY(QString greeting READ greeting NOTIFY changed)
    // The titles of every bot's suggestions, bot after bot.
    Q_PROPERTY(QStringList suggestions READ suggestions NOTIFY changed)
    Q_PROPERTY(bool uploading READ uploading NOTIFY changed)
    // The support line as a "tel:" link; empty when no number is set.
    Q_PROPERTY(QString supportPhoneLink READ supportPhoneLink CONSTANT)
public:
    // The settings: the support telephone number and the base URL of the
    // attachment pictures (the file id follows it).
    static inline const QString supportPhoneKey = QStringLiteral("assistant/supportPhone");
    static inline const QString imageBaseKey = QStringLiteral("assistant/attachmentImageBaseUrl");

    explicit AssistantChatModel(QObject *parent = nullptr);
    ~AssistantChatModel() override;

    void classBegin() override {}
    void componentComplete() override;

    ChatMessagesModel *messages() const;
    RecordListModel *messageRows() const;
    AssistantService *conversation() const;
    RecordListModel *attachments() { return &_attachments; }
    QmlFilePicker *picker() { return &_picker; }
    QString greeting() const;
    QStringList suggestions() const;
    bool uploading() const;
    QString supportPhoneLink() const;

    // The composer's send rule: text that is not only blanks, and no upload
    // of the conversation running.
    static bool canSend(const QString &text, bool uploading);
    Q_INVOKABLE bool canSend(const QString &text) const { return canSend(text, uploading()); }
    // Sends the trimmed text when the rule allows; whether it was sent (the
    // composer then clears its field).
    Q_INVOKABLE bool submit(const QString &text);
    Q_INVOKABLE void addAttachment();
    Q_INVOKABLE void removeAttachment(const QString &taskId, const QString &fileName);
    // The picture of a stored file, fetched without the API's token.
    Q_INVOKABLE QUrl attachmentImageUrl(qint64 fileId) const;
    // A loading picture's progress (0..1) as a whole percentage in Persian
    // digits: "۴۵٪".
    Q_INVOKABLE static QString percentText(qreal progress);
    Q_INVOKABLE void back();

    static QString greetingFor(const QString &welcome, const QString &firstName);

signals:
    void changed();
    void scrollToEndRequested();

private:
    void refreshAttachments();

    ProviderSubscription _conversation;
    ProviderSubscription _socket;
    ProviderSubscription _bots;
    ProviderSubscription _profile;
    ProviderSubscription _storage;
    QPointer<Router> _router;
    KeyedListModel<AttachmentCard, QString> _attachments{[](const AttachmentCard &card) { return card.taskId; }};
    QmlFilePicker _picker;
};

} // namespace exam

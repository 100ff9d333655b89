/*
 * Backs the assistant chat screen. On construction it reads the router and subscribes to the
 * conversation, socket, bot, profile and storage providers of the current container. Bot, profile
 * and conversation changes emit changed. Storage changes and the conversation's own attachment
 * signal rebuild the attachment cards. Once the component is complete, the conversation is opened
 * on the next event-loop turn. Sending and attaching are passed on to the AssistantService; the
 * text rules and formatting helpers are static, so they work without any provider.
 */
#include "features/assistant/screens/AssistantChatModel.h"

#include "core/localization/Translator.h"
#include "core/router/RouterProvider.h"
#include "features/assistant/AssistantProviders.h"
#include "features/assistant/domain/AssistantBotsProvider.h"
#include "features/assistant/domain/AssistantService.h"
#include "features/assistant/domain/SocketAssistantService.h"
#include "features/media_manager/MediaManagerProviders.h"
#include "features/media_manager/domain/StorageService.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/ProfileProvider.h"
#include "shared/http/ApiConfig.h"

#include <QSettings>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// The word each attachment card shows for its task's status; a value outside the enum gives an
// empty string.
QString statusText(ItemStorageTaskStatus status)
{
    switch (status) {
    case ItemStorageTaskStatus::initial:
        return u"initial"_s;
    case ItemStorageTaskStatus::loading:
        return u"loading"_s;
    case ItemStorageTaskStatus::success:
        return u"success"_s;
    case ItemStorageTaskStatus::error:
        return u"error"_s;
    case ItemStorageTaskStatus::cancelled:
        return u"cancelled"_s;
    }
    return {};
}

} // namespace

AssistantChatModel::AssistantChatModel(QObject *parent)
    : QObject(parent)
{
    ProviderContainer *container = ProviderContainer::current();
    // Without a container the model stays empty: messages is null, suggestions empty, uploading
    // false and the greeting the translated one.
    if (!container)
        return;
    _router = container->read(routerProvider);
    _conversation = container->listen(assistantServiceProvider, [this] { emit changed(); });
    // Nothing on the screen follows the socket's state; the subscription is only held while the
    // screen lives.
    _socket = container->listen(socketAssistantServiceProvider, [] {});
    _bots = container->listen(assistantBotsProviderProvider, [this] { emit changed(); });
    _profile = container->listen(profileProviderProvider, [this] { emit changed(); });
    _storage = container->listen(storageServiceProvider, [this] { refreshAttachments(); });
    // The conversation's signals are connected only when a conversation exists at construction.
    if (AssistantService *chat = conversation()) {
        connect(chat, &AssistantService::scrollToEndRequested, this, &AssistantChatModel::scrollToEndRequested);
        connect(chat, &AssistantService::attachmentsChanged, this, &AssistantChatModel::refreshAttachments);
    }
}

AssistantChatModel::~AssistantChatModel() = default;

void AssistantChatModel::componentComplete()
{
    // Once the screen is up; its answer is not waited for.
    QPointer<AssistantChatModel> self(this);
    // A zero timer runs toggleAssistant after componentComplete returns; the guard covers a screen
    // destroyed before then.
    QTimer::singleShot(0, this, [self] {
        if (self && self->conversation())
            self->conversation()->toggleAssistant();
    });
}

AssistantService *AssistantChatModel::conversation() const
{
    return _conversation.get<AssistantService>();
}

ChatMessagesModel *AssistantChatModel::messages() const
{
    AssistantService *chat = conversation();
    return chat ? chat->messages() : nullptr;
}

RecordListModel *AssistantChatModel::messageRows() const
{
    return messages();
}

QString AssistantChatModel::greetingFor(const QString &welcome, const QString &firstName)
{
    // Replaced on a copy, every occurrence: "Hello {{x}}" with no first name known becomes "Hello
    // ".
    QString text = welcome;
    return text.replace(u"{{x}}"_s, firstName);
}

QString AssistantChatModel::greeting() const
{
    auto *bots = _bots.get<AssistantBotsProvider>();
    const QList<AssistantBotModel> found = bots ? bots->state().fetch() : QList<AssistantBotModel>();
    // Only the first bot's welcome counts; if it has none, the translated greeting is used even
    // when later bots have one.
    if (!found.isEmpty() && found.first().welcomeMessage) {
        auto *profile = _profile.get<ProfileProvider>();
        const QString firstName = profile && profile->value() ? profile->value()->firstName.value_or(QString())
                                                              : QString();
        return greetingFor(*found.first().welcomeMessage, firstName);
    }
    return Translator::instance().t(u"assistant.greeting"_s);
}

QStringList AssistantChatModel::suggestions() const
{
    auto *bots = _bots.get<AssistantBotsProvider>();
    QStringList titles;
    if (!bots)
        return titles;
    for (const AssistantBotModel &bot : bots->state().fetch()) {
        // A bot without suggestions adds no titles.
        for (const SuggestionMessageModel &suggestion :
             bot.suggestionMessages.value_or(QList<SuggestionMessageModel>()))
            titles.append(suggestion.titleText());
    }
    return titles;
}

bool AssistantChatModel::uploading() const
{
    AssistantService *chat = conversation();
    return chat && chat->uploading();
}

QString AssistantChatModel::supportPhoneLink() const
{
    // Read from the settings on each call, with blanks trimmed: " 0211234 " gives "tel:0211234".
    const QString number = QSettings().value(supportPhoneKey).toString().trimmed();
    if (number.isEmpty())
        return {};
    QUrl url;
    url.setScheme(u"tel"_s);
    url.setPath(number);
    return url.toString();
}

bool AssistantChatModel::canSend(const QString &text, bool uploading)
{
    // "   " fails the rule, and so does "hi" while an upload runs.
    return !text.trimmed().isEmpty() && !uploading;
}

bool AssistantChatModel::submit(const QString &text)
{
    AssistantService *chat = conversation();
    if (!chat || !canSend(text))
        return false;
    // The trimmed text is what gets sent: "  hi " goes out as "hi".
    chat->sendMessage(text.trimmed());
    return true;
}

void AssistantChatModel::addAttachment()
{
    if (AssistantService *chat = conversation())
        chat->addAttachment(_picker);
}

void AssistantChatModel::removeAttachment(const QString &taskId, const QString &fileName)
{
    if (AssistantService *chat = conversation())
        chat->removeAttachment(taskId, fileName);
}

QString AssistantChatModel::percentText(qreal progress)
{
    // Clamped, then rounded: 0.456 gives 46, -0.2 gives 0 and 1.3 gives 100.
    const int percent = qRound(std::clamp(progress, 0.0, 1.0) * 100);
    return Translator::instance().percent(percent);
}

QUrl AssistantChatModel::attachmentImageUrl(qint64 fileId) const
{
    QString base = QSettings().value(imageBaseKey).toString();
    // The setting wins. Otherwise "storage/download/" is resolved against the API base, where a
    // base not ending in "/" loses its last segment. The file id is then appended directly, so a
    // base set in the settings needs its own trailing separator. With neither, the URL is empty.
    if (base.isEmpty()) {
        const QUrl api = ApiConfig::baseUrl();
        if (api.isEmpty())
            return {};
        base = api.resolved(QUrl(u"storage/download/"_s)).toString();
    }
    return QUrl(base + QString::number(fileId));
}

void AssistantChatModel::back()
{
    // When the router cannot pop, the home route is opened instead; without a router nothing
    // happens.
    if (_router && !_router->pop())
        _router->goNamed(u"home"_s);
}

void AssistantChatModel::refreshAttachments()
{
    AssistantService *chat = conversation();
    auto *storage = _storage.get<StorageService>();
    QList<AttachmentCard> cards;
    if (chat && storage) {
        // Cards follow the order of the conversation's upload tasks. Tasks the storage no longer
        // knows, or with no local files, are skipped, and each card shows only its task's first
        // file.
        for (const QString &taskId : chat->state().attachmentIds) {
            const auto task = storage->state().getTask(taskId);
            if (!task || task->localFiles.isEmpty())
                continue;
            cards.append({taskId, task->localFiles.first().name, QUrl::fromLocalFile(task->localFiles.first().path),
                          statusText(task->status)});
        }
    }
    // The list is replaced whole, and changed is emitted so uploading is read again too.
    _attachments.setItems(cards);
    emit changed();
}

} // namespace exam

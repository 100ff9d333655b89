/*
 * Drives the assistant chat. It opens a conversation for the current screen path by choosing that
 * path's first bot, and it sends user text with any uploaded attachments through the socket
 * service. It also builds the rows of _messages from streamed answers. The socket service, bot
 * provider and storage come from Acquire callables and may be absent; a method then does less.
 * Streamed answers are keyed by the question's pId. Pieces that arrive before their start are kept
 * as unstarted entries, capped at maxUnstartedAnswers.
 */
#include "features/assistant/domain/AssistantService.h"

#include "core/logging/Logger.h"
#include "features/assistant/domain/AssistantBotsProvider.h"
#include "features/assistant/domain/SocketAssistantService.h"
#include "features/media_manager/domain/StorageService.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

AssistantService::AssistantService(Acquire<SocketAssistantService> socket, Acquire<AssistantBotsProvider> bots,
                                   Acquire<StorageService> storage, CurrentPath currentPath, QObject *parent)
    : Notifier(parent)
    , _socket(std::move(socket))
    , _bots(std::move(bots))
    , _acquireStorage(std::move(storage))
    , _currentPath(std::move(currentPath))
{
    // Each service starts with a fresh conversation id. toggleAssistant replaces it whenever it
    // picks a bot.
    _state.conversationId = newUuid();
}

void AssistantService::publish(AssistantState next)
{
    replaceState(_state, std::move(next));
}

bool AssistantService::uploading() const
{
    // Returns false before storage was ever acquired. Otherwise it is true while any current
    // attachment task is still loading.
    if (!_storage)
        return false;
    const StorageManagerState &table = _storage->state();
    for (const QString &taskId : _state.attachmentIds) {
        const auto task = table.getTask(taskId);
        if (task && task->status == ItemStorageTaskStatus::loading)
            return true;
    }
    return false;
}

void AssistantService::toggleAssistant(const std::function<void(bool)> &done)
{
    const QString path = _currentPath ? _currentPath() : QString();
    // Reopening on the path whose bot is already chosen only sets isOpen: nothing is reloaded and
    // no new conversation starts.
    if (path == _state.aiName) {
        AssistantState next = _state;
        next.isOpen = true;
        publish(std::move(next));
        if (done)
            done(true);
        return;
    }
    std::shared_ptr<AssistantBotsProvider> bots = _bots ? _bots() : nullptr;
    if (!bots) {
        if (done)
            done(false);
        return;
    }
    QPointer<AssistantService> self(this);
    // done(false) covers a failed request, an empty bot list and a destroyed service alike.
    // Capturing bots keeps the provider alive until the answer arrives.
    bots->getAssistantBots(path, [self, bots, path, done](const Result<AssistantBotsResponseModel> &answer) {
        const QList<AssistantBotModel> found = answer.isRight()
                                                   ? answer.right().data.value_or(QList<AssistantBotModel>())
                                                   : QList<AssistantBotModel>();
        if (!self || found.isEmpty()) {
            if (done)
                done(false);
            return;
        }
        AssistantState next = self->_state;
        next.conversationId = newUuid();
        // The first bot of the answer serves the path.
        next.assistantBotId = found.first().id;
        next.aiName = path;
        next.isOpen = true;
        self->publish(std::move(next));
        if (done)
            done(true);
    });
}

void AssistantService::sendMessage(const QString &text)
{
    AssistantState next = _state;
    next.status = AssistantStateStatus::typing;
    // When hasBot() is false, the typing status is still published, but nothing is shown or sent.
    if (!hasBot()) {
        publish(std::move(next));
        return;
    }
    QList<qint64> attachmentIds;
    // Attachments get their own file row before the text row, and an attachment without an id is
    // sent as 0. The lists are then cleared so the next message starts empty.
    if (!next.attachments.isEmpty()) {
        ChatMessage files;
        files.id = newUuid();
        files.authorId = ChatMessage::userAuthor;
        files.kind = ChatMessage::fileKind;
        files.text = u"Attachments"_s;
        for (const AttachmentModel &attachment : std::as_const(next.attachments)) {
            attachmentIds.append(attachment.id.value_or(0));
            files.attachmentIds.append(attachment.id.value_or(0));
        }
        _messages.append(files);
        next.attachments.clear();
        next.attachmentIds.clear();
        _uploaded.clear();
    }
    ChatMessage message;
    message.id = newUuid();
    message.authorId = ChatMessage::userAuthor;
    message.kind = ChatMessage::textKind;
    message.text = text;
    _messages.append(message);
    publish(std::move(next));
    emit attachmentsChanged();
    emit scrollToEndRequested();
    // The rows are shown and the state is published even when no socket service can be acquired;
    // in that case nothing is sent.
    if (std::shared_ptr<SocketAssistantService> socket = _socket ? _socket() : nullptr)
        socket->sendMessage(*_state.assistantBotId, attachmentIds, text, newUuid());
}

void AssistantService::addAttachment(FilePicker &picker, const std::function<void()> &done)
{
    if (!_storage && _acquireStorage)
        _storage = _acquireStorage();
    // Only one pick runs at a time: while getTasksByStatus() returns any task, the pick is refused
    // and done is simply called.
    if (!_storage || !_storage->state().getTasksByStatus().isEmpty()) {
        if (done)
            done();
        return;
    }
    // UniqueConnection stops repeated picks from connecting the storage signal more than once.
    connect(_storage.get(), &StorageService::stateChanged, this, &AssistantService::attachmentsChanged,
            Qt::UniqueConnection);
    QPointer<AssistantService> self(this);
    std::shared_ptr<StorageService> storage = _storage;
    storage->pickFiles(picker, [self, storage, done](std::optional<QString> taskId) {
        if (!self || !taskId) {
            if (done)
                done();
            return;
        }
        AssistantState next = self->_state;
        next.attachmentIds.append(*taskId);
        self->publish(std::move(next));
        emit self->attachmentsChanged();
        const QString key = *taskId;
        storage->uploadFiles(key, [self, key, done](const Result<QList<AttachmentModel>> &uploaded) {
            // An upload whose task was removed in the meantime is ignored, so a removed attachment
            // does not reappear.
            if (self && uploaded.isRight() && self->_state.attachmentIds.contains(key)) {
                AssistantState after = self->_state;
                after.attachments.append(uploaded.right());
                self->_uploaded.insert(key, uploaded.right());
                self->publish(std::move(after));
            }
            if (self) {
                emit self->attachmentsChanged();
                emit self->scrollToEndRequested();
            }
            if (done)
                done();
        });
    });
}

void AssistantService::removeAttachment(const QString &taskId, const QString &fileName)
{
    if (!_storage)
        return;
    _storage->removeLocalFileFromTask(fileName, taskId);
    // Only the uploaded attachments with that original name are dropped, unless the task has left
    // storage, in which case all of them are. Example: task t holds a.pdf and b.pdf; removing
    // a.pdf drops only a.pdf while t still exists.
    const QList<AttachmentModel> stored = _uploaded.value(taskId);
    QList<AttachmentModel> dropped;
    for (const AttachmentModel &attachment : stored) {
        if (attachment.originalName == fileName)
            dropped.append(attachment);
    }
    if (!_storage->state().getTask(taskId))
        dropped = stored;
    if (!dropped.isEmpty()) {
        AssistantState next = _state;
        for (const AttachmentModel &attachment : std::as_const(dropped)) {
            next.attachments.removeOne(attachment);
            _uploaded[taskId].removeOne(attachment);
        }
        publish(std::move(next));
    }
    emit attachmentsChanged();
}

ChatMessage AssistantService::streamedMessage(const StreamMessageState &entry) const
{
    ChatMessage message;
    message.id = entry.streamId;
    message.authorId = ChatMessage::assistantAuthor;
    message.kind = ChatMessage::streamKind;
    message.text = entry.text;
    // Every status other than streaming shows as loading.
    message.streamStatus = entry.status == MessageStreamStatus::streaming ? u"streaming"_s : u"loading"_s;
    message.createdAt = entry.createdAt;
    return message;
}

void AssistantService::forgetOldestUnstarted()
{
    // The state is changed in place without publishing. Pieces whose start never arrives cannot
    // grow past the cap.
    while (_unstarted.size() > maxUnstartedAnswers) {
        const QString oldest = _unstarted.takeFirst();
        _state.streamMessages.remove(oldest);
    }
}

void AssistantService::startStream(const QString &pId)
{
    AssistantState next = _state;
    next.status = AssistantStateStatus::typing;
    auto found = next.streamMessages.find(pId);
    // A new answer gets a loading row at once, with no text yet.
    if (found == next.streamMessages.end()) {
        StreamMessageState entry;
        entry.streamId = pId;
        entry.status = MessageStreamStatus::loading;
        entry.started = true;
        entry.createdAt = QDateTime::currentDateTimeUtc();
        _messages.append(streamedMessage(entry));
        next.streamMessages.insert(pId, entry);
        publish(std::move(next));
        emit scrollToEndRequested();
        return;
    }
    StreamMessageState &entry = found.value();
    entry.status = MessageStreamStatus::streaming;
    if (!entry.started) {
        // Its pieces came first: the answer shows them now.
        entry.started = true;
        entry.createdAt = QDateTime::currentDateTimeUtc();
        _unstarted.removeOne(pId);
        _messages.append(streamedMessage(entry));
        emit scrollToEndRequested();
    }
    publish(std::move(next));
}

void AssistantService::addChunk(const QString &pId, const QString &piece)
{
    // Pieces change only the answer's own row and entry, in place: no screen
    // reads the entries, and copying the state per piece would copy the text.
    auto found = _state.streamMessages.find(pId);
    // Pieces that arrive before the start create an unstarted entry with no row, counted against
    // the cap.
    if (found == _state.streamMessages.end()) {
        StreamMessageState entry;
        entry.streamId = pId;
        entry.status = MessageStreamStatus::streaming;
        entry.text = piece;
        _state.streamMessages.insert(pId, entry);
        _unstarted.append(pId);
        forgetOldestUnstarted();
        return;
    }
    StreamMessageState &entry = found.value();
    entry.text += piece;
    entry.status = MessageStreamStatus::streaming;
    // Only a started answer has a row to refresh.
    if (entry.started)
        _messages.replace(streamedMessage(entry));
}

void AssistantService::completeStream(const QString &pId, const QString &text)
{
    // An unknown pId is ignored, including one already completed or one dropped by the cap.
    if (!_state.streamMessages.contains(pId))
        return;
    const StreamMessageState entry = _state.streamMessages.value(pId);
    AssistantState next = _state;
    next.streamMessages.remove(pId);
    _unstarted.removeOne(pId);
    // Empty final text removes the answer's row and leaves the status unchanged.
    if (text.isEmpty()) {
        if (entry.started)
            _messages.remove(pId);
        publish(std::move(next));
        return;
    }
    ChatMessage answer;
    answer.id = pId;
    answer.authorId = ChatMessage::assistantAuthor;
    answer.kind = ChatMessage::textKind;
    answer.text = text;
    answer.createdAt = entry.started ? entry.createdAt : QDateTime::currentDateTimeUtc();
    // An unstarted answer, or one whose row is missing, is appended as a new row. A started answer
    // keeps its first timestamp.
    if (!entry.started || !_messages.replace(answer)) {
        if (entry.started)
            logger().warning(u"Error updating message: the answer's row is gone"_s);
        _messages.append(answer);
    }
    next.status = AssistantStateStatus::success;
    publish(std::move(next));
    emit scrollToEndRequested();
}

} // namespace exam

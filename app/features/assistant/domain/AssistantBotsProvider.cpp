/*
 * Loads the bots for a screen path through the repository and folds each answer into the state as
 * a page tagged with the path's batch key. It first publishes a loading state. When the answer
 * arrives it publishes either the error or the appended page with its paging totals, and only then
 * calls done.
 */
#include "features/assistant/domain/AssistantBotsProvider.h"

using namespace Qt::StringLiterals;

namespace exam {

AssistantBotsProvider::AssistantBotsProvider(AssistantRepository *repository, QObject *parent)
    : Notifier(parent)
    , _repository(repository)
{
}

QString AssistantBotsProvider::batchKey(const std::optional<QString> &path)
{
    // Example: "/chat" gives "-/chat-all-all-all-assistant-bots". No path gives "-
    // -all-all-all-assistant-bots".
    return u"-"_s + path.value_or(u" "_s) + u"-all-all-all-assistant-bots"_s;
}

void AssistantBotsProvider::publish(AssistantBotsState next)
{
    replaceState(_state, std::move(next));
}

void AssistantBotsProvider::getAssistantBots(
    const std::optional<QString> &path, const std::function<void(const Result<AssistantBotsResponseModel> &)> &done)
{
    const QString key = batchKey(path);
    const int pages = FetchItemsEntityExtension::page(_state.assistantBots, key);
    AssistantBotsState loading = _state;
    // Pages already stored under this key choose between LOADING and LOADING_MORE.
    loading.status = pages > 0 ? ResponseStatus::LOADING_MORE : ResponseStatus::LOADING;
    publish(std::move(loading));
    // Without a repository, the loading state stays published and done gets the failure.
    if (!_repository) {
        const auto failed = failure<AssistantBotsResponseModel>(u"No repository"_s);
        if (done)
            done(failed);
        return;
    }
    // If the provider is gone, only the state update is skipped; done still receives the answer.
    QPointer<AssistantBotsProvider> self(this);
    _repository->getAssistantBots(path, [self, key, pages, done](const Result<AssistantBotsResponseModel> &answer) {
        if (self) {
            AssistantBotsState next = self->_state;
            if (answer.isLeft()) {
                next.status = ResponseStatus::ERROR;
                next.message = answer.left();
            } else {
                const AssistantBotsResponseModel &response = answer.right();
                const QList<AssistantBotModel> bots = response.data.value_or(QList<AssistantBotModel>());
                next.status = ResponseStatus::SUCCESS;
                next.assistantBots.append(FetchItemsEntity<AssistantBotModel>{bots, pages, 0, key});
                // With pageSize 10, a page of 10 bots sets hasMoreData and a page of 9 clears it.
                next.hasMoreData = bots.size() >= pageSize;
                next.totalItems = response.total;
                next.currentPage = response.page;
                next.totalPages = response.totalPages;
                next.batchId = key;
            }
            self->publish(std::move(next));
        }
        if (done)
            done(answer);
    });
}

} // namespace exam

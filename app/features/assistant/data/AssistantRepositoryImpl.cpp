/*
 * Answers catalogue lookups by filling only the query's path and passing the request to its REST
 * client.
 */
#include "features/assistant/data/AssistantRepositoryImpl.h"

namespace exam {

AssistantRepositoryImpl::AssistantRepositoryImpl(AssistantApi *api, QObject *parent)
    : AssistantRepository(parent)
    , _api(api)
{
    // Reparenting makes the repository the client's owner, so the client is deleted with it.
    _api->setParent(this);
}

void AssistantRepositoryImpl::getAssistantBots(const std::optional<QString> &path,
                                               std::function<void(const Result<AssistantBotsResponseModel> &)> done)
{
    AssistantApi::Query query;
    query.path = path;
    _api->getAssistantBots(query, std::move(done));
}

} // namespace exam

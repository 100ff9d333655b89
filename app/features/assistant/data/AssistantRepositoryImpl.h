/*
 * Declares the repository that owns an AssistantApi and looks bots up by page path through it.
 */
#pragma once

#include "features/assistant/data/AssistantApi.h"
#include "features/assistant/domain/AssistantRepository.h"

namespace exam {

class AssistantRepositoryImpl : public AssistantRepository
{
    Q_OBJECT
public:
    // Takes the client.
    explicit AssistantRepositoryImpl(AssistantApi *api, QObject *parent = nullptr);

    void getAssistantBots(const std::optional<QString> &path,
                          std::function<void(const Result<AssistantBotsResponseModel> &)> done) override;

private:
    // Must be non-null when passed in, since the constructor reparents it at once.
    AssistantApi *_api;
};

} // namespace exam

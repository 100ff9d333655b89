#pragma once

#include "core/providers/Notifier.h"
#include "features/assistant/domain/AssistantBotsState.h"
#include "features/assistant/domain/AssistantRepository.h"

#include <QPointer>

namespace exam {

// The bots that serve a screen path, loaded on demand.
class AssistantBotsProvider : public exam::Notifier
{
    Q_OBJECT
public:
    // A page of this many bots or more may have a next one.
    static constexpr int pageSize = 10;

    explicit AssistantBotsProvider(AssistantRepository *repository, QObject *parent = nullptr);

    const AssistantBotsState &state() const { return _state; }

    // The batch key of a path's query ("-/chatWebRoute-all-all-all-assistant-bots").
    static QString batchKey(const std::optional<QString> &path);

    // Loads the bots of the path and folds them into the state; `done` gets
    // the repository's answer after the state changed.
    void getAssistantBots(const std::optional<QString> &path,
                          const std::function<void(const Result<AssistantBotsResponseModel> &)> &done = {});

private:
    void publish(AssistantBotsState next);

    QPointer<AssistantRepository> _repository;
    AssistantBotsState _state;
};

} // namespace exam

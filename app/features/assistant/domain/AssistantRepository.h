#pragma once

#include "features/assistant/data/AssistantBotsResponseModel.h"

#include <QObject>

#include <functional>
#include <optional>

namespace exam {

// The bot catalogue: the bots that serve a screen path.
class AssistantRepository : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // A failure text or the answer.
    virtual void getAssistantBots(const std::optional<QString> &path,
                                  std::function<void(const Result<AssistantBotsResponseModel> &)> done) = 0;
};

} // namespace exam

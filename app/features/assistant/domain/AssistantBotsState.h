#pragma once

#include "core/enums/ResponseStatus.h"
#include "core/models/FetchItemsEntity.h"
#include "core/models/FetchItemsEntityExtension.h"
#include "features/assistant/data/AssistantBotModel.h"

#include <optional>

namespace exam {

// The bot catalogue as loaded so far: every page, tagged with its query's key.
struct AssistantBotsState
{
    ResponseStatus status = ResponseStatus::INIT;
    QString message;
    QList<FetchItemsEntity<AssistantBotModel>> assistantBots;
    std::optional<bool> hasMoreData;
    std::optional<qint64> totalItems;
    std::optional<qint64> currentPage;
    std::optional<qint64> totalPages;
    QString batchId;

    // The bots of the last successful query, page after page.
    QList<AssistantBotModel> fetch() const
    {
        return FetchItemsEntityExtension::fetch(assistantBots, batchId.isEmpty() ? QStringLiteral("default") : batchId);
    }

    bool operator==(const AssistantBotsState &) const = default;
};

} // namespace exam

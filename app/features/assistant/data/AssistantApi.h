#pragma once

#include "features/assistant/data/AssistantBotsResponseModel.h"
#include "shared/http/HttpClient.h"
#include "shared/http/HttpReply.h"

#include <QPointer>

#include <optional>

namespace exam {

// The bot catalogue's REST client on the shared HTTP client.
class AssistantApi : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const Result<AssistantBotsResponseModel> &)>;

    // The query of GET "/assistant-bots"; an empty parameter is left out.
    struct Query
    {
        std::optional<int> page;
        std::optional<int> pageSize;
        std::optional<QString> search;
        std::optional<QString> path;
        std::optional<QString> sortBy;
        std::optional<QString> sortOrder;
        std::optional<QString> category;
        std::optional<QString> feature;
    };

    explicit AssistantApi(HttpClient *client, QObject *parent = nullptr);

    void getAssistantBots(const Query &query, Done done);

private:
    QPointer<HttpClient> _client;
};

} // namespace exam

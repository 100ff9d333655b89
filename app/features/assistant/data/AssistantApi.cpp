/*
 * Sends the bot catalogue's GET request with the set query fields as URL parameters, and hands the
 * decoded reply, or a failure, to the caller's callback.
 */
#include "features/assistant/data/AssistantApi.h"

using namespace Qt::StringLiterals;

namespace exam {

AssistantApi::AssistantApi(HttpClient *client, QObject *parent)
    : QObject(parent)
    , _client(client)
{
}

void AssistantApi::getAssistantBots(const Query &query, Done done)
{
    // With the client destroyed, the callback gets a cancel failure at once and nothing is sent.
    if (!_client) {
        done(failure<AssistantBotsResponseModel>(HttpError::of(HttpError::Kind::Cancel).text()));
        return;
    }
    QUrlQuery items;
    // Unset fields are skipped; an int is written in decimal, so page 2 gives "page=2", and a
    // string goes in as it is.
    auto add = [&items](const QString &key, const auto &value) {
        if (!value)
            return;
        if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, int>)
            items.addQueryItem(key, QString::number(*value));
        else
            items.addQueryItem(key, *value);
    };
    add(u"page"_s, query.page);
    add(u"pageSize"_s, query.pageSize);
    add(u"search"_s, query.search);
    add(u"path"_s, query.path);
    add(u"sortBy"_s, query.sortBy);
    add(u"sortOrder"_s, query.sortOrder);
    add(u"category"_s, query.category);
    add(u"feature"_s, query.feature);
    HttpRequest request{"GET", u"/assistant-bots"_s, items};
    _client->send(std::move(request), this, [done = std::move(done)](const HttpResult &result) {
        done(HttpReply::toResult(
            HttpReply::decode<AssistantBotsResponseModel>(result, &AssistantBotsResponseModel::fromJson)));
    });
}

} // namespace exam

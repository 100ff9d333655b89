/*
 * Fetches the exam service's current time over the HTTP client and hands the decoded model, or a
 * failure text, to the caller's callback.
 */
#include "features/setting/data/SettingRepositoryImpl.h"

#include "core/logging/Logger.h"
#include "shared/http/HttpReply.h"

namespace exam {

SettingRepositoryImpl::SettingRepositoryImpl(HttpClient *client, QObject *parent)
    : QObject(parent)
    , _client(client)
{
}

void SettingRepositoryImpl::getCurrentTime(const QString &format, QObject *context,
                                           std::function<void(Result<CurrentTimeModel>)> done)
{
    // Without a client the callback runs at once, before this returns, with the text of a
    // cancel-kind error.
    if (!_client) {
        done(failure<CurrentTimeModel>(HttpError::of(HttpError::Kind::Cancel).text()));
        return;
    }
    HttpRequest request;
    request.path = QStringLiteral("/setting/current-time");
    request.query.addQueryItem(QStringLiteral("format"), format);
    // The reply is decoded through CurrentTimeModel::fromJson; a failure is logged and then passed
    // on unchanged.
    _client->send(std::move(request), context, [done = std::move(done)](const HttpResult &result) {
        Result<CurrentTimeModel> time = HttpReply::toResult(
            HttpReply::decode<CurrentTimeModel>(result, &CurrentTimeModel::fromJson));
        if (time.isLeft())
            logger().error(QStringLiteral("Reading the server's time failed"), time.left());
        done(std::move(time));
    });
}

} // namespace exam

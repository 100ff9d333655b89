#include "features/setting/data/SettingRepositoryImpl.h"

#include "core/logging/Logger.h"

#include <QJsonDocument>

namespace exam {

SettingRepositoryImpl::SettingRepositoryImpl(HttpClient *client, QObject *parent)
    : QObject(parent)
    , _client(client)
{
}

void SettingRepositoryImpl::getCurrentTime(const QString &format, QObject *context,
                                           std::function<void(Result<CurrentTimeModel>)> done)
{
    if (!_client) {
        done(failure<CurrentTimeModel>(HttpError::of(HttpError::Kind::Cancel).text()));
        return;
    }
    HttpRequest request;
    request.path = QStringLiteral("/setting/current-time");
    request.query.addQueryItem(QStringLiteral("format"), format);
    _client->send(std::move(request), context, [done = std::move(done)](const HttpResult &result) {
        if (result.isLeft()) {
            logger().error(QStringLiteral("Reading the server's time failed"), result.left().text());
            done(failure<CurrentTimeModel>(result.left().text()));
            return;
        }
        const QJsonDocument document = QJsonDocument::fromJson(result.right().body);
        if (!document.isObject()) {
            const QString text = QStringLiteral("The server's answer could not be read.");
            logger().error(QStringLiteral("Reading the server's time failed"), text);
            done(failure<CurrentTimeModel>(text));
            return;
        }
        done(success(CurrentTimeModel::fromJson(document.object())));
    });
}

} // namespace exam

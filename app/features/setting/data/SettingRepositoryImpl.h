/*
 * Wraps the current-time endpoint behind a callback that receives either the model or a failure
 * text.
 */
#pragma once

#include "core/either/Either.h"
#include "features/setting/data/CurrentTimeModel.h"
#include "shared/http/HttpClient.h"

#include <QPointer>

namespace exam {

// GET "/setting/current-time" as an either-value.
class SettingRepositoryImpl : public QObject
{
    Q_OBJECT
public:
    explicit SettingRepositoryImpl(HttpClient *client, QObject *parent = nullptr);

    // `format` goes out as the "format" query item; `context` is handed to the client's send
    // together with the callback.
    void getCurrentTime(const QString &format, QObject *context, std::function<void(Result<CurrentTimeModel>)> done);

private:
    // Guarded pointer: once the client is destroyed, each later call fails at once.
    QPointer<HttpClient> _client;
};

} // namespace exam

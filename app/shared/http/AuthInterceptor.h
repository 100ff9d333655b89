#pragma once

#include "shared/http/HttpInterceptor.h"
#include "shared/http/HttpOptions.h"

#include <QPointer>

#include <functional>

namespace exam {

class Clock;
class HttpClient;
class TokenStore;

// Gives every request the bearer token and the device headers, holds it
// back for up to about 5 s while the exam service is unreachable, and sends
// a timed-out request once more, 2 s later, on a separate client.
class AuthInterceptor : public HttpInterceptor
{
    Q_OBJECT
public:
    static constexpr int holdLimit = 50; // waits while the counter stays below this
    static constexpr int holdStepMs = 100;
    static constexpr int retryStepMs = 2000; // the wait before a re-send, per earlier time-out
    static constexpr int maxRetries = 3;

    // Whether the exam service is known to be unreachable right now.
    using ServiceUnreachable = std::function<bool()>;

    AuthInterceptor(ServiceUnreachable serviceUnreachable, TokenStore *tokens, Clock *clock, QObject *parent = nullptr);

    // The client whose options (base URL, time-outs) a re-send copies.
    void attachClient(HttpClient *client);

    void onRequest(HttpRequest request, QObject *call, RequestNext next) override;
    void onError(HttpError error, const HttpRequest &request, QObject *call, ResultNext next) override;

private:
    void hold(HttpRequest request, QObject *call, RequestNext next, int counter);

    ServiceUnreachable _serviceUnreachable;
    QPointer<TokenStore> _tokens;
    QPointer<Clock> _clock;
    QPointer<HttpClient> _client;
    HttpOptions _lastOptions;
};

} // namespace exam

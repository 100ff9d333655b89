/*
 * Prepares and recovers requests for an HttpClient. onRequest reads the access token
 * asynchronously from the TokenStore, sets the bearer and device headers, and hands the request to
 * hold, which re-checks the unreachable predicate every 100 ms and releases the request once it
 * answers false or the counter reaches holdLimit. onError lets errors other than time-outs
 * through; for a time-out it schedules a re-send on a fresh HttpClient built from the attached
 * client's options, or from the last options attachClient saw.
 */
#include "shared/http/AuthInterceptor.h"

#include "core/localization/Translator.h"
#include "core/logging/Logger.h"
#include "core/storage/TokenStore.h"
#include "core/time/Clock.h"
#include "shared/http/DeviceHeaders.h"
#include "shared/http/HttpClient.h"

using namespace Qt::StringLiterals;

namespace exam {

AuthInterceptor::AuthInterceptor(ServiceUnreachable serviceUnreachable, TokenStore *tokens, Clock *clock,
                                 QObject *parent)
    : HttpInterceptor(parent)
    , _serviceUnreachable(std::move(serviceUnreachable))
    , _tokens(tokens)
    , _clock(clock)
{
}

void AuthInterceptor::attachClient(HttpClient *client)
{
    // _lastOptions keeps the options so that a re-send still has a base URL and time-outs after
    // the client is gone.
    _client = client;
    if (client)
        _lastOptions = client->options();
}

void AuthInterceptor::onRequest(HttpRequest request, QObject *call, RequestNext next)
{
    if (!_tokens) {
        next(Either<HttpError, HttpRequest>::left(
            HttpError::unknown(Translator::instance().t(u"errors.tokenStoreGone"_s))));
        return;
    }
    // The token read is asynchronous: if the call object was destroyed meanwhile, the callback
    // returns without calling next.
    QPointer<QObject> callGuard(call);
    QPointer<AuthInterceptor> self(this);
    _tokens->read(TokenStore::accessTokenKey, [self, callGuard, request = std::move(request),
                                               next = std::move(next)](std::optional<QString> token) mutable {
        if (!callGuard)
            return;
        // Any earlier authorization header is dropped; an empty or missing token leaves the
        // request with none.
        request.removeHeader("authorization");
        if (token && !token->isEmpty())
            request.setHeader("Authorization", "Bearer " + token->toUtf8());

        const auto headers = DeviceHeaders::agentHeaders();
        // Without a readable device identifier the request fails instead of going out without the
        // device headers.
        if (!headers) {
            next(Either<HttpError, HttpRequest>::left(
                HttpError::unknown(Translator::instance().t(u"errors.deviceUnreadableRequest"_s))));
            return;
        }
        for (const auto &[name, value] : *headers)
            request.setHeader(name, value);

        // If the interceptor was destroyed during the read, the request goes on without waiting.
        if (!self) {
            next(Either<HttpError, HttpRequest>::right(std::move(request)));
            return;
        }
        self->hold(std::move(request), callGuard, std::move(next), 1);
    });
}

void AuthInterceptor::hold(HttpRequest request, QObject *call, RequestNext next, int counter)
{
    // The counter starts at 1, so there are at most 49 waits of 100 ms (about 4.9 s); with no
    // clock or no predicate the request goes straight on.
    if (counter >= holdLimit || !_clock || !_serviceUnreachable || !_serviceUnreachable()) {
        next(Either<HttpError, HttpRequest>::right(std::move(request)));
        return;
    }
    QPointer<AuthInterceptor> self(this);
    _clock->callAfter(holdStepMs, call,
                      [self, call, request = std::move(request), next = std::move(next), counter]() mutable {
                          // A disposed interceptor holds nothing back any more.
                          if (!self) {
                              next(Either<HttpError, HttpRequest>::right(std::move(request)));
                              return;
                          }
                          self->hold(std::move(request), call, std::move(next), counter + 1);
                      });
}

void AuthInterceptor::onError(HttpError error, const HttpRequest &request, QObject *call, ResultNext next)
{
    if (!error.isTimeout() || !_clock) {
        next(HttpResult::left(std::move(error)));
        return;
    }
    HttpRequest counted = request;
    // The count lives in the request's extra map: with no entry retries is 1 and the wait 2 s; an
    // entry of 2 gives 3 and 6 s; above maxRetries the time-out passes through.
    const int retries = counted.extra.value(QStringLiteral("retries"), 0).toInt() + 1;
    counted.extra.insert(QStringLiteral("retries"), retries);
    if (retries > maxRetries) {
        next(HttpResult::left(std::move(error)));
        return;
    }
    logger().warning(QStringLiteral("%1 %2 timed out; sending it again in %3 s")
                         .arg(QString::fromLatin1(request.method), request.path)
                         .arg(retries * retryStepMs / 1000));
    QPointer<AuthInterceptor> self(this);
    // Options are taken now because the client may be gone by the time the timer fires.
    const HttpOptions options = _client ? _client->options() : _lastOptions;
    QPointer<Clock> clock = _clock;
    _clock->callAfter(retries * retryStepMs, call, [counted, call, next = std::move(next), options, clock]() mutable {
        if (!clock) {
            next(HttpResult::left(HttpError::of(HttpError::Kind::Cancel)));
            return;
        }
        // A client of its own, without this interceptor: the re-send is not
        // counted again, so no request goes out a third time.
        auto *client = new HttpClient(options, clock, nullptr, call);
        HttpRequest again = counted;
        // The re-send carries no extra entries.
        again.extra.clear();
        client->send(again, call, [client, next](const HttpResult &result) {
            client->deleteLater();
            if (result.isRight()) {
                next(result);
                return;
            }
            // A failed re-send becomes an unknown error whose cause is the re-send's own error.
            HttpError failed = HttpError::unknown(Translator::instance().t(u"errors.retryFailed"_s));
            failed.cause = std::make_shared<const HttpError>(result.left());
            next(HttpResult::left(std::move(failed)));
        });
    });
}

} // namespace exam

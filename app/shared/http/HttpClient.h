#pragma once

#include "shared/http/HttpInterceptor.h"
#include "shared/http/HttpOptions.h"

#include <QNetworkAccessManager>
#include <QPointer>

namespace exam {

class Clock;

// The client every REST call goes through: joins paths to the base URL,
// enforces the connect, send and receive time-outs and each request's limits
// (the size of its answer, its overall time), follows redirects within the
// same origin only (another origin fails the request) and runs its
// interceptor. A successful answer whose body broke off fails as a broken
// connection, and a sink that took part of it is told to drop it.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(const HttpResult &)>;

    // The time-outs run on `clock`.
    HttpClient(HttpOptions options, Clock *clock, HttpInterceptor *interceptor = nullptr, QObject *parent = nullptr);
    ~HttpClient() override;

    const HttpOptions &options() const { return _options; }
    // Replaces the options for every request sent from now on.
    void setOptions(HttpOptions options) { _options = std::move(options); }
    // Long uploads (environment reports with files) need more time to send;
    // raised once for the rest of this client's life.
    void raiseSendTimeout(int sendTimeoutMs);

    // Sends the request; `done` runs once on the UI event loop, unless
    // `context` is destroyed first, which also cancels the request.
    void send(HttpRequest request, QObject *context, Completion done);

    // Base URL + path (every doubled slash after the scheme collapsed) + query.
    static QUrl joinUrl(const QUrl &base, const QString &path, const QUrlQuery &query);

    // The bytes of answer bodies this client holds in memory while they
    // arrive, over all calls: now, and the most at once since the last
    // resetPeakHeldBytes(). A body streamed to a sink counts for nothing: it
    // waits in its reply's bounded read buffer instead. What a caller keeps
    // of an answer it was handed is the caller's.
    qint64 heldBytes() const { return _heldBytes; }
    qint64 peakHeldBytes() const { return _peakHeldBytes; }
    void resetPeakHeldBytes() { _peakHeldBytes = _heldBytes; }

private:
    class Call;
    void dispatch(Call *call, const HttpRequest &request, const QUrl &url, int redirectsLeft);
    void fail(Call *call, const HttpRequest &request, HttpError error);

    HttpOptions _options;
    QPointer<Clock> _clock;
    QPointer<HttpInterceptor> _interceptor;
    QNetworkAccessManager _manager;
    qint64 _heldBytes = 0;
    qint64 _peakHeldBytes = 0;
};

} // namespace exam

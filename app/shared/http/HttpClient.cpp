#include "shared/http/HttpClient.h"

#include "core/time/Clock.h"
#include "shared/http/HttpBodySink.h"

#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QRegularExpression>

namespace exam {

// One request in flight; lives until it has answered its caller.
class HttpClient::Call : public QObject
{
public:
    enum class Phase { Connect, Send, Receive };

    Call(HttpClient *client, Clock *clock, QObject *context, Completion done)
        : QObject(client)
        , context(context)
        , done(std::move(done))
        , timer(clock->createTimer(this))
    {
    }

    void finish(const HttpResult &result)
    {
        if (finished)
            return;
        finished = true;
        timer->stop();
        dropReply();
        if (context)
            done(result);
        deleteLater();
    }

    // Ends the call without answering (the caller went away).
    void cancel()
    {
        finished = true;
        timer->stop();
        dropReply();
        deleteLater();
    }

    void dropReply()
    {
        if (!reply)
            return;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        reply = nullptr;
    }

    QPointer<QObject> context;
    Completion done;
    QPointer<QNetworkReply> reply;
    Timer *timer;
    Phase phase = Phase::Connect;
    bool finished = false;
};

namespace {

constexpr qint64 sinkBufferBytes = qint64(2) * 1024 * 1024;
constexpr qint64 sinkChunkBytes = qint64(256) * 1024;

HttpHeaders headersOf(const QNetworkReply *reply)
{
    HttpHeaders headers;
    for (const auto &pair : reply->rawHeaderPairs())
        headers.append(pair);
    return headers;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host()
           && a.port(a.scheme() == QLatin1String("https") ? 443 : 80)
                  == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

HttpClient::HttpClient(HttpOptions options, Clock *clock, HttpInterceptor *interceptor, QObject *parent)
    : QObject(parent)
    , _options(std::move(options))
    , _clock(clock)
    , _interceptor(interceptor)
{
    // Redirects are followed here, so that the bearer token can be dropped
    // on the way to another origin.
    _manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpClient::~HttpClient()
{
    // Calls still running learn of the end on the next event-loop turn.
    for (QObject *child : children()) {
        auto *call = dynamic_cast<Call *>(child);
        if (!call || call->finished || !call->context)
            continue;
        call->dropReply();
        QMetaObject::invokeMethod(
            call->context, [done = call->done] { done(HttpResult::left(HttpError::of(HttpError::Kind::Cancel))); },
            Qt::QueuedConnection);
        call->finished = true;
    }
}

void HttpClient::raiseSendTimeout(int sendTimeoutMs)
{
    HttpOptions raised = _options;
    raised.sendTimeoutMs = sendTimeoutMs;
    setOptions(raised);
}

QUrl HttpClient::joinUrl(const QUrl &base, const QString &path, const QUrlQuery &query)
{
    QString text = base.toString(QUrl::FullyEncoded) + path;
    const qsizetype schemeEnd = text.indexOf(QLatin1String("://"));
    const qsizetype from = schemeEnd < 0 ? 0 : schemeEnd + 3;
    static const QRegularExpression doubled(QStringLiteral("/{2,}"));
    text = text.left(from) + text.mid(from).replace(doubled, QStringLiteral("/"));
    QUrl url(text, QUrl::StrictMode);
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

void HttpClient::send(HttpRequest request, QObject *context, Completion done)
{
    auto *call = new Call(this, _clock, context, std::move(done));
    if (context)
        connect(context, &QObject::destroyed, call, [call] { call->cancel(); });
    if (!_interceptor) {
        dispatch(call, request, joinUrl(_options.baseUrl, request.path, request.query), _options.maxRedirects);
        return;
    }
    QPointer<Call> guard(call);
    _interceptor->onRequest(std::move(request), call, [this, guard](Either<HttpError, HttpRequest> ready) {
        if (!guard || guard->finished)
            return;
        if (ready.isLeft()) {
            guard->finish(HttpResult::left(ready.left()));
            return;
        }
        const HttpRequest &request = ready.right();
        dispatch(guard, request, joinUrl(_options.baseUrl, request.path, request.query), _options.maxRedirects);
    });
}

void HttpClient::dispatch(Call *call, const HttpRequest &request, const QUrl &url, int redirectsLeft)
{
    QNetworkRequest networkRequest(url);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    if (!request.body.isEmpty() && request.header("content-type").isEmpty())
        networkRequest.setRawHeader("Content-Type", "application/json");

    QHttpMultiPart *multipart = nullptr;
    if (request.multipart) {
        QString error;
        multipart = request.multipart(&error);
        if (!multipart) {
            fail(call, request, HttpError::unknown(error));
            return;
        }
    }
    // A GET without a body goes through get(): sendCustomRequest() wraps even
    // an empty body in a device, which defers the start of the transfer to
    // the event loop, and a read-buffer size set on the reply before that
    // start never reaches the thread that reads the socket.
    QNetworkReply *reply = request.method == "HEAD" ? _manager.head(networkRequest)
                           : request.method == "GET" && request.body.isEmpty() && !multipart
                               ? _manager.get(networkRequest)
                           : multipart ? _manager.sendCustomRequest(networkRequest, request.method, multipart)
                                       : _manager.sendCustomRequest(networkRequest, request.method, request.body);
    if (multipart)
        multipart->setParent(reply);
    call->reply = reply;
    call->phase = Call::Phase::Connect;

    const HttpOptions options = _options;
    auto enter = [call, options](Call::Phase phase) {
        call->phase = phase;
        call->timer->start(phase == Call::Phase::Connect ? options.connectTimeoutMs
                           : phase == Call::Phase::Send  ? options.sendTimeoutMs
                                                         : options.receiveTimeoutMs);
    };
    // Qt reports when a request with a body has been sent, but gives no sign
    // between connecting and waiting for a request without one: such a
    // request waits under the receive time-out from the start, and a new
    // connection is bounded by the connect time-out as well until the answer
    // begins.
    const bool hasBody = !request.body.isEmpty() || multipart;
    enter(hasBody ? Call::Phase::Connect : Call::Phase::Receive);
    if (!hasBody) {
        Timer *connectTimer = _clock->createTimer(reply);
        connect(reply, &QNetworkReply::socketStartedConnecting, connectTimer,
                [connectTimer, options] { connectTimer->start(options.connectTimeoutMs); });
        connect(reply, &QNetworkReply::metaDataChanged, connectTimer, &Timer::stop);
        connect(connectTimer, &Timer::timeout, call, [this, call, request] {
            call->dropReply();
            call->timer->stop();
            fail(call, request, HttpError::of(HttpError::Kind::ConnectTimeout));
        });
    }

    call->timer->disconnect();
    connect(call->timer, &Timer::timeout, call, [this, call, request] {
        const auto kind = call->phase == Call::Phase::Connect ? HttpError::Kind::ConnectTimeout
                          : call->phase == Call::Phase::Send  ? HttpError::Kind::SendTimeout
                                                              : HttpError::Kind::ReceiveTimeout;
        call->dropReply();
        fail(call, request, HttpError::of(kind));
    });
    connect(reply, &QNetworkReply::uploadProgress, call,
            [call, enter, progress = request.onSendProgress](qint64 sent, qint64 total) {
                if (sent > 0 && call->phase != Call::Phase::Receive)
                    enter(Call::Phase::Send);
                if (progress && total > 0)
                    progress(sent, total);
            });
    connect(reply, &QNetworkReply::requestSent, call, [enter] { enter(Call::Phase::Receive); });
    // Every sign of the answer restarts the receive time-out: it measures
    // silence, not the length of a download.
    connect(reply, &QNetworkReply::metaDataChanged, call, [enter] { enter(Call::Phase::Receive); });
    connect(reply, &QNetworkReply::downloadProgress, call, [enter] { enter(Call::Phase::Receive); });
    if (request.onReceiveProgress)
        connect(reply, &QNetworkReply::downloadProgress, call, request.onReceiveProgress);
    // A successful body goes to the sink as it arrives; error answers are
    // still collected whole, to be read as error bodies.
    auto sinking = std::make_shared<bool>(false);
    if (request.sink) {
        // Bounded, so that a body the sink takes slower than the network
        // brings it waits in the socket, not in memory.
        reply->setReadBufferSize(sinkBufferBytes);
        connect(reply, &QNetworkReply::metaDataChanged, call, [this, call, reply, request, sinking] {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (*sinking || status < 200 || status > 299)
                return;
            QString error;
            if (!request.sink->begin(headersOf(reply), &error)) {
                call->dropReply();
                call->timer->stop();
                fail(call, request, HttpError::unknown(error));
                return;
            }
            *sinking = true;
        });
        // In bounded pieces, and only while the sink has room: what it does
        // not take waits in the reply's bounded buffer, then in the socket.
        auto pump = std::make_shared<std::function<void()>>(
            [this, guard = QPointer<Call>(call), reply = QPointer<QNetworkReply>(reply), request, sinking] {
                if (!guard || guard->finished || !reply || guard->reply != reply || !*sinking)
                    return;
                while (reply->bytesAvailable() > 0 && request.sink->ready()) {
                    QString error;
                    if (!request.sink->write(reply->read(sinkChunkBytes), &error)) {
                        guard->dropReply();
                        guard->timer->stop();
                        fail(guard, request, HttpError::unknown(error));
                        return;
                    }
                }
            });
        // The sink holds only a weak hold on the pump, which holds the sink.
        request.sink->onReady([weak = std::weak_ptr(pump)] {
            if (const auto alive = weak.lock())
                (*alive)();
        });
        connect(reply, &QNetworkReply::readyRead, call, [pump] { (*pump)(); });
    }

    connect(reply, &QNetworkReply::finished, call, [this, call, reply, request, url, redirectsLeft, sinking] {
        call->reply = nullptr;
        reply->deleteLater();
        call->timer->stop();
        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!statusAttribute.isValid()) {
            const bool cancelled = reply->error() == QNetworkReply::OperationCanceledError;
            fail(call, request, HttpError::of(cancelled ? HttpError::Kind::Cancel : HttpError::Kind::Connection));
            return;
        }
        HttpResponse response{statusAttribute.toInt(), headersOf(reply), {}};
        if (*sinking) {
            // The rest is at most the reply's bounded buffer.
            while (reply->bytesAvailable() > 0) {
                QString error;
                if (!request.sink->write(reply->read(sinkChunkBytes), &error)) {
                    fail(call, request, HttpError::unknown(error));
                    return;
                }
            }
        } else {
            response.body = reply->readAll();
        }
        const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (response.status >= 300 && response.status < 400 && location.isValid()) {
            const QUrl target = url.resolved(location);
            if (redirectsLeft <= 0
                || (url.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https"))) {
                fail(call, request, HttpError::badResponse(std::move(response)));
                return;
            }
            HttpRequest next = request;
            if (!sameOrigin(url, target))
                next.removeHeader("authorization");
            const bool keepMethod = response.status == 307 || response.status == 308
                                    || ((response.status == 301 || response.status == 302)
                                        && (request.method == "GET" || request.method == "HEAD"));
            if (!keepMethod) {
                next.method = "GET";
                next.body.clear();
                next.removeHeader("content-type");
            }
            dispatch(call, next, target, redirectsLeft - 1);
            return;
        }
        if (response.status < 200 || response.status > 299) {
            fail(call, request, HttpError::badResponse(std::move(response)));
            return;
        }
        if (!*sinking) {
            call->finish(HttpResult::right(std::move(response)));
            return;
        }
        request.sink->drain([guard = QPointer<Call>(call), response = std::move(response)] {
            if (guard)
                guard->finish(HttpResult::right(response));
        });
    });
}

void HttpClient::fail(Call *call, const HttpRequest &request, HttpError error)
{
    if (!_interceptor) {
        call->finish(HttpResult::left(std::move(error)));
        return;
    }
    QPointer<Call> guard(call);
    _interceptor->onError(std::move(error), request, call, [guard](const HttpResult &result) {
        if (guard)
            guard->finish(result);
    });
}

} // namespace exam

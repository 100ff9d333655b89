#include "shared/http/HttpClient.h"

#include "core/time/Clock.h"
#include "shared/http/HttpBodySink.h"

#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace exam {

namespace {

constexpr qint64 readBufferBytes = qint64(2) * 1024 * 1024;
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

// A compressed body is counted after Qt has inflated it, so its length says
// nothing about the announced one.
bool isEncoded(const QNetworkReply *reply)
{
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed();
    return !encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0;
}

// The length of the body the answer announced, as it will be read; -1 when
// it announced none, or none applies (an answer to HEAD, 204 and 304 have
// no body whatever their headers say).
qint64 announcedLength(const QNetworkReply *reply, const HttpRequest &request)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (request.method == "HEAD" || status == 204 || status == 304 || !announced.isValid() || isEncoded(reply))
        return -1;
    return announced.toLongLong();
}

// The bound of a body collected in memory: a sink's request bounds its
// error answers like an ordinary one.
qint64 collectCap(const HttpLimits &limits)
{
    return limits.maxBodyBytes > 0 ? limits.maxBodyBytes : HttpLimits::ordinary().maxBodyBytes;
}

} // namespace

// One request in flight; lives until it has answered its caller.
class HttpClient::Call : public QObject
{
public:
    enum class Phase { Connect, Send, Receive };

    Call(HttpClient *client, Clock *clock, QObject *context, Completion done, const HttpRequest &request)
        : QObject(client)
        , owner(client)
        , context(context)
        , done(std::move(done))
        , limits(request.limits)
        , sink(request.sink)
        , timer(clock->createTimer(this))
        , deadline(clock->createTimer(this))
        , window(clock->createTimer(this))
    {
        window->setRepeating(true);
    }

    void finish(const HttpResult &result)
    {
        if (finished)
            return;
        finished = true;
        dropBody();
        if (result.isLeft())
            abandonSink();
        // A body the sink has whole is the caller's now.
        sinking = false;
        stopTimers();
        dropReply();
        if (context)
            done(result);
        deleteLater();
    }

    // Ends the call without answering (the caller went away); nothing to do
    // once it has answered.
    void cancel()
    {
        if (finished)
            return;
        finished = true;
        dropBody();
        abandonSink();
        stopTimers();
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

    // Whatever the sink took of a failed answer goes.
    void abandonSink()
    {
        if (sinking && sink)
            sink->abandon();
        sinking = false;
    }

    void stopTimers()
    {
        timer->stop();
        deadline->stop();
        window->stop();
    }

    // Keeps the client's count of the bodies held in memory: what their
    // buffers take, room reserved ahead included.
    void countBody()
    {
        owner->_heldBytes += body.capacity() - counted;
        counted = body.capacity();
        owner->_peakHeldBytes = std::max(owner->_peakHeldBytes, owner->_heldBytes);
    }

    void dropBody()
    {
        body = {};
        countBody();
    }

    // The body collected so far, which leaves the client.
    QByteArray takeBody()
    {
        QByteArray taken = std::exchange(body, {});
        countBody();
        return taken;
    }

    // A new answer (a redirect's target, a re-send) starts with nothing.
    void startAnswer(QNetworkReply *next)
    {
        reply = next;
        dropBody();
        received = 0;
        arrived = 0;
        windowMark = 0;
        window->stop();
    }

    // Moves what `from` holds into the body; false when that would pass the bound.
    bool collect(QNetworkReply *from)
    {
        const qint64 available = from->bytesAvailable();
        if (available <= 0)
            return true;
        if (body.size() + available > collectCap(limits))
            return false;
        const qsizetype before = body.size();
        body.resize(before + available);
        const qint64 read = from->read(body.data() + before, available);
        body.resize(before + std::max<qint64>(read, 0));
        received = body.size();
        countBody();
        return true;
    }

    // Hands the sink one piece of `from`; false with an empty `error` when
    // the body passes its bound.
    bool sinkChunk(QNetworkReply *from, QString *error)
    {
        const QByteArray chunk = from->read(sinkChunkBytes);
        received += chunk.size();
        if (limits.maxBodyBytes > 0 && received > limits.maxBodyBytes)
            return false;
        return sink->write(chunk, error);
    }

    HttpClient *owner;
    QPointer<QObject> context;
    Completion done;
    const HttpLimits limits;
    const std::shared_ptr<HttpBodySink> sink;
    QPointer<QNetworkReply> reply;
    Timer *timer;    // the phase's inactivity time-out
    Timer *deadline; // the whole call
    Timer *window;   // the least progress of a long download
    Phase phase = Phase::Connect;
    bool finished = false;
    // A successful body goes to the sink; anything else is collected here.
    bool sinking = false;
    QByteArray body;
    // The bytes of `body`'s buffer in the client's count.
    qint64 counted = 0;
    // The current answer's body: bytes handed to the sink or collected, bytes
    // the network has brought, and those it had brought at the last window.
    qint64 received = 0;
    qint64 arrived = 0;
    qint64 windowMark = 0;
};

HttpClient::HttpClient(HttpOptions options, Clock *clock, HttpInterceptor *interceptor, QObject *parent)
    : QObject(parent)
    , _options(std::move(options))
    , _clock(clock)
    , _interceptor(interceptor)
{
    // Redirects are followed here, so that none leads to another origin.
    _manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpClient::~HttpClient()
{
    // Calls still running learn of the end on the next event-loop turn.
    for (QObject *child : children()) {
        auto *call = dynamic_cast<Call *>(child);
        if (!call || call->finished || !call->context)
            continue;
        call->abandonSink();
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
    auto *call = new Call(this, _clock, context, std::move(done), request);
    if (context)
        connect(context, &QObject::destroyed, call, [call] { call->cancel(); });
    // Not through the interceptor: a call past its deadline is not sent again.
    connect(call->deadline, &Timer::timeout, call, [call] { call->finish(HttpResult::left(HttpError::deadline())); });
    if (call->limits.deadlineMs > 0)
        call->deadline->start(call->limits.deadlineMs);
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
    call->startAnswer(reply);
    call->phase = Call::Phase::Connect;

    const HttpOptions options = _options;
    auto enter = [call, options](Call::Phase phase) {
        call->phase = phase;
        call->timer->start(phase == Call::Phase::Connect ? options.connectTimeoutMs
                           : phase == Call::Phase::Send  ? options.sendTimeoutMs
                                                         : options.receiveTimeoutMs);
    };
    // Ends this answer with `error`, through the interceptor.
    auto refuse = [this, guard = QPointer<Call>(call), reply = QPointer<QNetworkReply>(reply),
                   request](HttpError error) {
        if (!guard || guard->finished || !reply || guard->reply != reply)
            return;
        guard->dropReply();
        guard->timer->stop();
        guard->window->stop();
        fail(guard, request, std::move(error));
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
        connect(connectTimer, &Timer::timeout, call,
                [refuse] { refuse(HttpError::of(HttpError::Kind::ConnectTimeout)); });
    }

    call->timer->disconnect();
    connect(call->timer, &Timer::timeout, call, [call, refuse] {
        refuse(HttpError::of(call->phase == Call::Phase::Connect ? HttpError::Kind::ConnectTimeout
                             : call->phase == Call::Phase::Send  ? HttpError::Kind::SendTimeout
                                                                 : HttpError::Kind::ReceiveTimeout));
    });
    call->window->disconnect();
    connect(call->window, &Timer::timeout, call, [call, refuse] {
        if (call->arrived - call->windowMark < call->limits.minWindowBytes) {
            refuse(HttpError::deadline());
            return;
        }
        call->windowMark = call->arrived;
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
    // silence, not the length of a download (the deadline and the progress
    // window bound that).
    connect(reply, &QNetworkReply::downloadProgress, call, [call, enter](qint64 received) {
        call->arrived = received;
        enter(Call::Phase::Receive);
    });
    if (request.onReceiveProgress)
        connect(reply, &QNetworkReply::downloadProgress, call, request.onReceiveProgress);

    // The answer has begun: refuse a body announced larger than the bound
    // before any of it is read, and hand a successful one to the sink.
    connect(reply, &QNetworkReply::metaDataChanged, call, [call, reply, request, enter, refuse] {
        enter(Call::Phase::Receive);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool success = status >= 200 && status <= 299;
        const bool toSink = success && request.sink;
        const qint64 cap = toSink ? call->limits.maxBodyBytes : collectCap(call->limits);
        const qint64 announced = announcedLength(reply, request);
        if (cap > 0 && announced > cap) {
            refuse(HttpError::tooLarge(cap));
            return;
        }
        if (success && call->limits.windowMs > 0 && !call->window->isActive()) {
            call->windowMark = call->arrived;
            call->window->start(call->limits.windowMs);
        }
        if (!toSink) {
            if (announced > 0 && call->body.isEmpty()) {
                call->body.reserve(announced);
                call->countBody();
            }
            return;
        }
        if (call->sinking)
            return;
        QString error;
        if (!request.sink->begin(headersOf(reply), &error)) {
            refuse(HttpError::unknown(error));
            return;
        }
        call->sinking = true;
    });

    // Bounded, so that a body read slower than the network brings it (a sink
    // that waits, a busy UI thread) waits in the socket, not in memory.
    reply->setReadBufferSize(readBufferBytes);
    if (request.sink) {
        // In bounded pieces, and only while the sink has room: what it does
        // not take waits in the reply's bounded buffer, then in the socket.
        auto pump = std::make_shared<std::function<void()>>(
            [guard = QPointer<Call>(call), reply = QPointer<QNetworkReply>(reply), request, refuse] {
                if (!guard || guard->finished || !reply || guard->reply != reply || !guard->sinking)
                    return;
                while (reply->bytesAvailable() > 0 && request.sink->ready()) {
                    QString error;
                    if (!guard->sinkChunk(reply, &error)) {
                        refuse(error.isEmpty() ? HttpError::tooLarge(guard->limits.maxBodyBytes)
                                               : HttpError::unknown(error));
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
    // Anything the sink does not take is collected as it arrives, so that a
    // body past its bound is refused there and then.
    connect(reply, &QNetworkReply::readyRead, call, [call, reply, refuse] {
        if (!call->sinking && !call->collect(reply))
            refuse(HttpError::tooLarge(collectCap(call->limits)));
    });

    connect(reply, &QNetworkReply::finished, call, [this, call, reply, request, url, redirectsLeft] {
        call->reply = nullptr;
        // The body's files are closed before the answer goes out: Windows
        // cannot remove an open file, and callers remove what they sent.
        if (auto *body = reply->findChild<QHttpMultiPart *>(QString(), Qt::FindDirectChildrenOnly))
            for (QIODevice *file : body->findChildren<QIODevice *>())
                file->close();
        reply->deleteLater();
        call->timer->stop();
        call->window->stop();
        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!statusAttribute.isValid()) {
            const bool cancelled = reply->error() == QNetworkReply::OperationCanceledError;
            fail(call, request, HttpError::of(cancelled ? HttpError::Kind::Cancel : HttpError::Kind::Connection));
            return;
        }
        HttpResponse response{statusAttribute.toInt(), headersOf(reply), {}};
        const bool success = response.status >= 200 && response.status <= 299;
        if (call->sinking) {
            // The rest is at most the reply's bounded buffer.
            while (reply->bytesAvailable() > 0) {
                QString error;
                if (!call->sinkChunk(reply, &error)) {
                    fail(call, request,
                         error.isEmpty() ? HttpError::tooLarge(call->limits.maxBodyBytes) : HttpError::unknown(error));
                    return;
                }
            }
        } else if (!call->collect(reply)) {
            fail(call, request, HttpError::tooLarge(collectCap(call->limits)));
            return;
        }
        // A success whose body broke off is no success: nothing of it may be
        // taken for the whole answer.
        if (success && (reply->error() != QNetworkReply::NoError || call->received < announcedLength(reply, request))) {
            fail(call, request, HttpError::cutShort());
            return;
        }
        response.body = call->takeBody();
        const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (response.status >= 300 && response.status < 400 && location.isValid()) {
            const QUrl target = url.resolved(location);
            if (redirectsLeft <= 0) {
                fail(call, request, HttpError::badResponse(std::move(response)));
                return;
            }
            // Another scheme, host or port is another party: neither the
            // request's headers nor its body go there.
            if (!sameOrigin(url, target)) {
                fail(call, request, HttpError::offsiteRedirect(std::move(response)));
                return;
            }
            HttpRequest next = request;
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
        if (!success) {
            fail(call, request, HttpError::badResponse(std::move(response)));
            return;
        }
        if (!call->sinking) {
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
    // Before a re-send, which begins the sink again.
    call->abandonSink();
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

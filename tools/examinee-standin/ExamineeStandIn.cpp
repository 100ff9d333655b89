#include "ExamineeStandIn.h"

#include "liveroom/LiveLocalParticipant.h"
#include "liveroom/LiveMediaSources.h"
#include "liveroom/LiveRoom.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

void say(const QString &line)
{
    QTextStream(stdout) << "examinee stand-in: " << line << Qt::endl;
}

// Runs `done` with the reply's JSON object, or reports why there is none.
template<typename Done>
void onJson(QNetworkReply *reply, ExamineeStandIn *owner, Done done)
{
    QObject::connect(reply, &QNetworkReply::finished, owner, [reply, owner, done] {
        reply->deleteLater();
        const QByteArray body = reply->readAll();
        if (reply->error() != QNetworkReply::NoError) {
            emit owner->failed(reply->url().path() + u": "_s + reply->errorString() + u" "_s + QString::fromUtf8(body));
            return;
        }
        // A body that is not a JSON object gives an empty object, so the next step gets empty
        // strings rather than stopping.
        done(QJsonDocument::fromJson(body).object());
    });
}

} // namespace

ExamineeStandIn::ExamineeStandIn(Options options, QObject *parent)
    : QObject(parent)
    , _options(std::move(options))
{
}

ExamineeStandIn::~ExamineeStandIn() = default;

void ExamineeStandIn::start()
{
    QNetworkRequest request(_options.adminUrl.resolved(QUrl(u"sessions/default/tokens"_s)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    const QByteArray body = QJsonDocument(QJsonObject{{u"identifier"_s, _options.identifier}}).toJson();
    onJson(_network.post(request, body), this,
           [this](const QJsonObject &tokens) { fetchRoom(tokens.value(u"accessToken"_s).toString()); });
}

void ExamineeStandIn::fetchRoom(const QString &accessToken)
{
    QNetworkRequest request(_options.baseUrl.resolved(QUrl(u"environment/stream-exam/%1"_s.arg(_options.examId))));
    request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    onJson(_network.get(request), this, [this](const QJsonObject &rooms) {
        const QJsonObject room = rooms.value(u"privateRoom"_s).toObject();
        joinRoom(QUrl(room.value(u"url"_s).toString()), room.value(u"token"_s).toString(),
                 room.value(u"roomName"_s).toString());
    });
}

void ExamineeStandIn::joinRoom(const QUrl &url, const QString &token, const QString &roomName)
{
    LiveRoomOptions options;
    options.cameraCaptureSize = _options.cameraSize;
    options.cameraCaptureFps = _options.cameraFps;
    options.cameraMaxFps = _options.cameraFps;
    _room = std::make_unique<LiveRoom>(options);
    // Moving colour bars: plain to see in any crop of the proctor's view.
    _room->setMediaSources(std::make_shared<LiveTestMediaSources>("smpte horizontal-speed=4"));
    // The camera is turned on only after the connection is made.
    connect(_room.get(), &LiveRoom::connected, this, [this, roomName] {
        if (!_room->localParticipant()->setCameraEnabled(true)) {
            emit failed(u"the test camera did not start"_s);
            return;
        }
        say(u"in room %1 with the test camera on"_s.arg(roomName));
    });
    connect(_room.get(), &LiveRoom::connectFailed, this, &ExamineeStandIn::failed);
    // Any disconnect, even one that follows a successful join, is reported as a failure.
    connect(_room.get(), &LiveRoom::disconnected, this, [this] { emit failed(u"the room ended"_s); });
    say(u"joining %1 on %2"_s.arg(roomName, url.toString()));
    _room->connectToRoom(url, token);
}

} // namespace exam

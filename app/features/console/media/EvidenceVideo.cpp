/*
 * Takes one evidence video from its id to a playable player. initialise checks the id and waits
 * for the signed-in profile if it is loading. It reuses a cached file that begins as a video, or
 * else downloads one, and openFile hands the file to a new player. Failures end in fail, which
 * keeps the error text and clears initialised, and every step reports through stateChanged. The
 * callbacks hold a QPointer, and the player's callback also holds the id it started for, so
 * results are dropped once their object is gone or, for the player, once the id has changed.
 */
#include "features/console/media/EvidenceVideo.h"

#include "core/localization/Translator.h"
#include "features/console/media/EvidenceVideoFile.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/ProfileProvider.h"
#include "shared/http/ApiConfig.h"
#include "shared/http/HttpClient.h"
#include "shared/http/HttpProviders.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

QString text(const QString &key)
{
    return Translator::instance().t(u"console.video."_s + key);
}

} // namespace

EvidenceVideo::EvidenceVideo(QObject *parent)
    : QObject(parent)
{
}

EvidenceVideo::~EvidenceVideo()
{
    // _request is the context object handed to the HTTP client for the download under way.
    delete _request;
    if (_player)
        _player->dispose();
}

void EvidenceVideo::setVideoId(const QString &id)
{
    if (id == _videoId)
        return;
    _videoId = id;
    emit videoIdChanged();
    // Before componentComplete nothing loads, so an id set while the card is built starts a load
    // only once, from componentComplete.
    if (_complete)
        initialise();
}

void EvidenceVideo::componentComplete()
{
    _complete = true;
    // Queued so it runs after the current event rather than inside the engine's completion of this
    // object.
    QMetaObject::invokeMethod(
        this, [this] { initialise(); }, Qt::QueuedConnection);
}

void EvidenceVideo::retry()
{
    _error.clear();
    emit stateChanged();
    initialise();
}

QString EvidenceVideo::cacheFolder(const QString &userKey)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // For user 42 the folder is the cache location followed by /evidence/42.
    if (cache.isEmpty() || userKey.isEmpty())
        return {};
    return cache + u"/evidence/"_s + userKey;
}

QString EvidenceVideo::signedInUserKey() const
{
    const auto *profile = _profile.get<ProfileProvider>();
    // Empty when there is no profile provider, no profile value or no id in it.
    const std::optional<qint64> id = profile && profile->value() ? profile->value()->id : std::nullopt;
    return id ? QString::number(*id) : QString();
}

void EvidenceVideo::fail(const QString &message)
{
    _error = message;
    _initialised = false;
    emit stateChanged();
}

void EvidenceVideo::failWithError(const QString &error)
{
    qWarning().noquote() << "Evidence video" << _videoId << "failed:" << error;
    fail(text(u"error_video_initialization_failed"_s) + u": "_s + error);
}

void EvidenceVideo::initialise()
{
    // The earlier attempt's request object and player are dropped first, so at most one of each
    // belongs to this object.
    delete _request;
    _request = nullptr;
    if (_player) {
        _player->deleteLater();
        _player = nullptr;
    }
    _initialised = false;
    _error.clear();
    emit stateChanged();
    qInfo().noquote() << "Initializing video from URL: " + ApiConfig::baseUrl().toString() + u"storage/download/"_s
                             + _videoId;
    bool numeric = false;
    const qint64 id = _videoId.toLongLong(&numeric);
    // "7" passes; "abc", "0" and "-3" fail here, before any cache or network work.
    if (!numeric || id <= 0) {
        fail(text(u"error_invalid_video_url"_s));
        return;
    }
    // The cache folder is the signed-in user's: wait for their profile.
    if (!_profile.isActive()) {
        // Subscribed once; the connection restarts initialise only if it had stopped to wait for
        // the profile and a user key has since appeared.
        if (ProviderContainer *container = ProviderContainer::current()) {
            _profile = container->watch(profileProviderProvider);
            if (auto *profile = _profile.get<ProfileProvider>()) {
                QObject::connect(profile, &Notifier::stateChanged, this, [this] {
                    if (_waitingForProfile && !signedInUserKey().isEmpty()) {
                        _waitingForProfile = false;
                        initialise();
                    }
                });
            }
        }
    }
    const auto *profile = _profile.get<ProfileProvider>();
    if (profile && profile->loading()) {
        _waitingForProfile = true;
        return;
    }
    // With no container or no signed-in user the key is empty, so the folder is empty and the
    // attempt fails below.
    const QString folder = cacheFolder(signedInUserKey());
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        failWithError(u"there is no cache folder to keep it in"_s);
        return;
    }
    // Id 7 is kept as video_7.mp4 in that folder.
    const QString path = folder + u"/video_%1.mp4"_s.arg(id);
    if (QFile::exists(path)) {
        // A file that does not even begin as a video (kept by an earlier
        // version that took any answer) is fetched again without trying it.
        QFile cached(path);
        if (cached.open(QIODevice::ReadOnly)
            && EvidenceVideoFile::looksLikeVideo(cached.read(EvidenceVideoFile::signatureBytes))) {
            qInfo().noquote() << "Video file already exists, using cached version: " + path;
            openFile(path, true);
            return;
        }
        cached.close();
        qInfo().noquote() << "Cached file is no video, will re-download: " + path;
        QFile::remove(path);
    }
    download(id, path);
}

void EvidenceVideo::openFile(const QString &path, bool cached)
{
    _player = new MpvPlayer(MpvPlayer::outputForScreen(), this);
    // The card puts the player's surface in the scene now: a player that
    // draws its frames loads the file only once it has somewhere to draw.
    emit stateChanged();
    QPointer<EvidenceVideo> self(this);
    const QString videoId = _videoId;
    _player->open(path, [self, path, cached, videoId](const std::optional<QString> &error) {
        // A reply for a destroyed object, or for an id the card no longer shows, is dropped.
        if (!self || self->_videoId != videoId)
            return;
        if (!error) {
            self->_initialised = true;
            emit self->stateChanged();
            return;
        }
        // Removed in both cases; a cached file's failure falls back to one download, and that
        // download opens its file with cached false.
        QFile::remove(path);
        if (cached) {
            qInfo().noquote() << "Error with cached file, will re-download: " + *error;
            self->_player->deleteLater();
            self->_player = nullptr;
            self->download(videoId.toLongLong(), path);
            return;
        }
        // Not kept: the next attempt, in this run or a later one, fetches
        // it again instead of failing on the same file.
        self->failWithError(*error);
    });
}

void EvidenceVideo::download(qint64 id, const QString &path)
{
    qInfo().noquote() << "Downloading video file...";
    ProviderContainer *container = ProviderContainer::current();
    if (!container) {
        fail(text(u"error_video_initialization_failed"_s));
        return;
    }
    if (!_http.isActive())
        _http = container->watch(httpProvider);
    // Shared by the request, which writes through it as its sink, and by the callback, which
    // abandons or commits it.
    auto file = std::make_shared<EvidenceVideoFile>(path);
    HttpRequest request;
    request.path = u"/storage/download/%1"_s.arg(id);
    request.sink = file;
    // Streamed to disk: the file bounds its size; the call must keep moving.
    request.limits = HttpLimits{0, 600'000, 60'000, 16 * HttpLimits::kibibyte};
    _request = new QObject(this);
    QPointer<EvidenceVideo> self(this);
    _http.get<HttpClient>()->send(request, _request, [self, file, path](const HttpResult &result) {
        if (!self)
            return;
        self->_request->deleteLater();
        self->_request = nullptr;
        if (result.isLeft()) {
            file->abandon();
            // A refusal by type or first bytes shows its own reason; any other failure shows only
            // the generic message and sends its text to the log.
            if (file->refusedAsNoVideo()) {
                self->failWithError(result.left().text());
                return;
            }
            qWarning().noquote() << "Evidence video" << self->_videoId << "failed:" << result.left().text();
            self->fail(text(u"error_video_initialization_failed"_s));
            return;
        }
        QString error;
        // commit can still refuse a body shorter than a container signature, leaving no file.
        if (!file->commit(&error)) {
            self->failWithError(error);
            return;
        }
        qInfo().noquote() << "Video file saved to: " + path;
        self->openFile(path, false);
    });
}

} // namespace exam

#pragma once

#include "core/providers/ProviderContainer.h"
#include "features/console/media/MpvPlayer.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>

namespace exam {

// An alert's evidence video for its card: downloaded once per signed-in user
// into their cache folder through the authenticated client, then opened in
// a player. Only a video is kept (EvidenceVideoFile); a downloaded file that
// fails to open is deleted, and a cached one that does not begin as a video
// or fails to open is deleted and fetched again.
class EvidenceVideo : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString videoId READ videoId WRITE setVideoId NOTIFY videoIdChanged)
    Q_PROPERTY(bool initialised READ initialised NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(exam::MpvPlayer *player READ player NOTIFY stateChanged)
public:
    explicit EvidenceVideo(QObject *parent = nullptr);
    ~EvidenceVideo() override;

    QString videoId() const { return _videoId; }
    void setVideoId(const QString &id);
    bool initialised() const { return _initialised; }
    QString errorText() const { return _error; }
    MpvPlayer *player() const { return _player; }

    // Clears the error and starts again.
    Q_INVOKABLE void retry();

    // The cache folder of the signed-in user's evidence videos; empty
    // without a signed-in user.
    static QString cacheFolder(const QString &userKey);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void videoIdChanged();
    void stateChanged();

private:
    void initialise();
    void openFile(const QString &path, bool cached);
    void download(qint64 id, const QString &path);
    void fail(const QString &text);
    // The failure's own text after the translated sentence, as the player or
    // the file system gave it.
    void failWithError(const QString &error);
    QString signedInUserKey() const;

    QString _videoId;
    bool _complete = false;
    bool _initialised = false;
    QString _error;
    QPointer<MpvPlayer> _player;
    ProviderSubscription _http;
    ProviderSubscription _profile;
    bool _waitingForProfile = false;
    QObject *_request = nullptr;
};

} // namespace exam

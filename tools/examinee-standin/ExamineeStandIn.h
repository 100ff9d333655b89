#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QSize>
#include <QUrl>

#include <memory>

namespace exam {

class LiveRoom;

// Signs in a demo examinee through the local exam service's admin path,
// fetches the exam's room credentials as the client does, joins the
// examinee's private room and turns on a test-pattern camera.
class ExamineeStandIn : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QUrl adminUrl;
        QUrl baseUrl;
        QString identifier;
        qint64 examId = 0;
        // The test camera's picture size and frames per second.
        QSize cameraSize{1280, 720};
        int cameraFps = 10;
    };

    explicit ExamineeStandIn(Options options, QObject *parent = nullptr);
    ~ExamineeStandIn() override;

    void start();

signals:
    void failed(const QString &reason);

private:
    void fetchRoom(const QString &accessToken);
    void joinRoom(const QUrl &url, const QString &token, const QString &roomName);

    Options _options;
    QNetworkAccessManager _network;
    std::unique_ptr<LiveRoom> _room;
};

} // namespace exam

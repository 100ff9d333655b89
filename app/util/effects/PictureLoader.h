#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>

class QNetworkReply;
class QQmlEngine;

namespace exam {

// Loads one picture at an address the way an engine's Image finds it: from
// the engine's image providers (image://), otherwise through the engine's
// network access manager, which also reads files, resources and data:
// addresses. The bytes are decoded off the interface thread, and the
// pictures last decoded are kept in memory, shared by every loader, so that
// a list's rows coming back into view do not fetch them again.
class PictureLoader : public QObject
{
    Q_OBJECT

public:
    explicit PictureLoader(QObject *parent = nullptr);

    // Starts loading `address`, dropping any load under way; finished()
    // follows, also for an address that cannot be loaded. `requestedSize`
    // goes to an image provider as the size it is asked for.
    void load(QQmlEngine *engine, const QUrl &address, const QSize &requestedSize);
    void cancel();

signals:
    // The picture, or a null image when it could not be loaded.
    void finished(const QImage &picture);

private:
    void loadFromProvider(QQmlEngine *engine, const QUrl &address, const QSize &requestedSize);
    void decode(const QUrl &address, const QByteArray &bytes);

    QPointer<QNetworkReply> _reply;
    // Counts loads, so that a decode finishing after a newer load began is
    // dropped.
    int _generation = 0;
};

} // namespace exam

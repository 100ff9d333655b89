#pragma once

#include "core/providers/ProviderContainer.h"

#include <QObject>
#include <QQmlEngine>
#include <QUrl>

#include <memory>

namespace exam {

class StoredImageFile;

// Fetches a stored file ("storage/download/<id>") through the shared,
// authenticated HTTP client into a file of its own in the client's cache
// folder ("pictures"), and hands it to an Image by that file's address: the
// access token never travels in a URL, and the picture is never held whole
// in memory on its way (an evidence grid fetches many at once, each up to
// HttpLimits::storedFile()). The file goes with this object or its next id.
class StoredImage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString attachmentId READ attachmentId WRITE setAttachmentId NOTIFY changed)
    Q_PROPERTY(QUrl source READ source NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
public:
    explicit StoredImage(QObject *parent = nullptr);

    QString attachmentId() const { return _attachmentId; }
    void setAttachmentId(const QString &id);
    QUrl source() const { return _source; }
    bool loading() const { return _loading; }
    bool failed() const { return _failed; }

signals:
    void changed();

private:
    void fetch();

    QString _attachmentId;
    QUrl _source;
    bool _loading = false;
    bool _failed = false;
    ProviderSubscription _http;
    QObject *_request = nullptr;
    std::shared_ptr<StoredImageFile> _file;
};

} // namespace exam

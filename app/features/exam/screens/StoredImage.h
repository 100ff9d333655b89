#pragma once

#include "core/providers/ProviderContainer.h"

#include <QObject>
#include <QQmlEngine>
#include <QUrl>

namespace exam {

// Fetches a stored file ("storage/download/<id>") through the shared,
// authenticated HTTP client and hands it to an Image as an in-memory data
// address, so the access token never travels in a URL.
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
};

} // namespace exam

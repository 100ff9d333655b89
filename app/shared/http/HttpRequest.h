#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrlQuery>
#include <QVariantMap>

#include <functional>

namespace exam {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One request as the client sends it: the path is joined to the client's
// base URL. Header names are compared without regard to case.
struct HttpRequest
{
    QByteArray method = "GET";
    QString path;
    QUrlQuery query;
    HttpHeaders headers;
    QByteArray body;
    // Data that travels with the request inside the client (never sent).
    QVariantMap extra;
    // Bytes of the body sent so far and the total, as the transport reports them.
    std::function<void(qint64 sent, qint64 total)> onSendProgress;

    // Replaces every header of that name (any case) with one entry.
    void setHeader(const QByteArray &name, const QByteArray &value);
    QByteArray header(const QByteArray &name) const;
    void removeHeader(const QByteArray &name);
};

struct HttpResponse
{
    int status = 0;
    HttpHeaders headers;
    QByteArray body;
};

} // namespace exam

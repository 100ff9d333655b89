#pragma once

#include "shared/http/HttpLimits.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrlQuery>
#include <QVariantMap>

#include <functional>
#include <memory>

class QHttpMultiPart;

namespace exam {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

class HttpBodySink;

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

    // Transfers (never sent). A multipart body is built afresh for every
    // sending (a re-send needs a new one); nullptr with a text fails the
    // request. A sink takes a successful answer's body as it arrives.
    std::function<QHttpMultiPart *(QString *error)> multipart;
    std::shared_ptr<HttpBodySink> sink;
    std::function<void(qint64 sent, qint64 total)> onSendProgress;
    std::function<void(qint64 received, qint64 total)> onReceiveProgress;
    // The bounds of the answer's size and of the call's time, by purpose.
    HttpLimits limits = HttpLimits::ordinary();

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

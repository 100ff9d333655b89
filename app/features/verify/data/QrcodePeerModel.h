#pragma once

#include "json/OrderedJson.h"

#include <QStringList>

namespace exam {

// What the pairing QR token carries: where the desktop's listener is, and
// when the token was made (Unix seconds).
struct QrcodePeerModel
{
    QStringList ips;
    qint64 port = 0;
    qint64 date = 0;

    // "ips", "port", "date", in that order.
    json::OrderedJson toJson() const;

    bool operator==(const QrcodePeerModel &) const = default;
};

} // namespace exam

#pragma once

#include "json/OrderedJson.h"

#include <QString>

namespace exam {

// The desktop's greeting to a phone that connects: the desktop's user name,
// the examinee and the exam (0 when none is selected).
struct SyncFromServer
{
    QString pcName;
    qint64 userId = 0;
    qint64 examId = 0;
    qint64 timeStamp = 0;

    // "pcName", "userId", "examId", "timeStamp", in that order.
    json::OrderedJson toJson() const;

    bool operator==(const SyncFromServer &) const = default;
};

} // namespace exam

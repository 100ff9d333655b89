#pragma once

#include "features/environment/data/CreateDeviceReportDto.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace exam {

// A report the service has not yet accepted, as the sender keeps it on disk:
// the report with its exam id, and a key of its own that tells it apart from
// an equal report of another sitting.
struct PendingReport
{
    QString key;
    CreateDeviceReportDto report;

    // The metadata is kept as a list of pairs: a JSON object would lose the
    // order the service receives the entries in.
    QJsonObject toJson() const;
    // Nothing when the object is not a pending report this client wrote.
    static std::optional<PendingReport> fromJson(const QJsonObject &json);
    bool operator==(const PendingReport &) const = default;
};

} // namespace exam

#pragma once

#include "core/enums/ReportSeverity.h"
#include "core/enums/ReportType.h"
#include "features/environment/data/JsonEntries.h"

#include <optional>

namespace exam {

// A device report as the client sends it; written to JSON only.
struct CreateDeviceReportDto
{
    std::optional<qint64> examId; // filled in when the report is sent
    QString details;
    ReportSeverity severity = ReportSeverity::LOW;
    ReportType type = ReportType::OTHER;
    std::optional<JsonEntries> metadata;

    // "examId" and "metadata" only when present; null values inside the
    // metadata are written as they are.
    json::OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const CreateDeviceReportDto &) const = default;
};

} // namespace exam

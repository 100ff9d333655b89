#pragma once

#include "features/environment/data/ReportModel.h"

#include <QList>

namespace exam {

// One group of an exam's reports; all four fields are required.
struct GroupReportModel
{
    QString key;
    QString label;
    qint64 count = 0;
    QList<ReportModel> reports;

    static Result<GroupReportModel> fromJson(const QJsonObject &json);
    json::OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const GroupReportModel &) const = default;
};

} // namespace exam

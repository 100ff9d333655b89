#pragma once

#include "features/environment/data/GroupReportModel.h"

namespace exam {

// The examinee's security score from their reports grouped by severity:
// 100 less 15 per high and 6 per medium report, never below 0. Critical and
// low reports are not weighed.
struct SecurityScore
{
    static constexpr int highWeight = 15;
    static constexpr int mediumWeight = 6;

    static int fromSeverityGroups(const QList<GroupReportModel> &groups);
};

} // namespace exam

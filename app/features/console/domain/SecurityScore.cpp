/*
 * Counts high and medium reports in any letter case, skipping counts of zero or less.
 */
#include "features/console/domain/SecurityScore.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace exam {

int SecurityScore::fromSeverityGroups(const QList<GroupReportModel> &groups)
{
    qint64 high = 0;
    qint64 medium = 0;
    for (const GroupReportModel &group : groups) {
        if (group.count <= 0)
            continue;
        const QString key = group.key.toLower();
        if (key == u"high"_s)
            high += group.count;
        else if (key == u"medium"_s)
            medium += group.count;
    }
    // 3 high and 5 medium give 45 + 30 = 75, score 25; 7 high weigh 105, capped at 100, score 0.
    return int(100 - std::min<qint64>(100, highWeight * high + mediumWeight * medium));
}

} // namespace exam

/*
 * Turns an examinee's reports grouped by type into the five step flags. presentGroup finds the
 * first group naming a type, in any case, with a positive count, and fromTypeGroups fills each
 * step from one or two types.
 */
#include "features/console/domain/PreExamProgress.h"

#include "core/enums/ReportType.h"

#include <algorithm>

namespace exam {

namespace {

const GroupReportModel *presentGroup(const QList<GroupReportModel> &groups, ReportType type)
{
    const QString name = enumName(type).toLower();
    const auto found = std::find_if(groups.cbegin(), groups.cend(), [&name](const GroupReportModel &group) {
        return group.count > 0 && group.key.toLower() == name;
    });
    // The pointer points into groups and is valid only while that list lives.
    return found == groups.cend() ? nullptr : &*found;
}

bool present(const QList<GroupReportModel> &groups, ReportType type)
{
    return presentGroup(groups, type) != nullptr;
}

} // namespace

PreExamProgress PreExamProgress::fromTypeGroups(const QList<GroupReportModel> &groups)
{
    PreExamProgress progress;
    auto &[entered, room, face, started, completed] = progress.steps;

    entered.ticked = present(groups, ReportType::EXAM_ENTERED);
    // Entered's bar lights once room verification has started, not when entered itself is ticked.
    entered.connectorLit = present(groups, ReportType::ROOM_VERIFICATION_STARTED);

    const GroupReportModel *roomFailed = presentGroup(groups, ReportType::ROOM_VERIFICATION_FAILED);
    // A report counts as acknowledged only when its flag is exactly true; a missing flag does not
    // overrule.
    const bool roomOverruled = roomFailed
                               && std::any_of(roomFailed->reports.cbegin(), roomFailed->reports.cend(),
                                              [](const ReportModel &report) { return report.acknowledged == true; });
    room.ticked = present(groups, ReportType::ROOM_VERIFICATION_PASSED) || roomOverruled;
    // A passed or overruled check hides the failure mark.
    room.failed = roomFailed && !room.ticked;
    room.connectorLit = room.ticked;

    face.ticked = present(groups, ReportType::FACE_VERIFICATION_SUCCESS);
    face.failed = present(groups, ReportType::FACE_VERIFICATION_FAILED) && !face.ticked;
    face.connectorLit = face.ticked;

    started.ticked = present(groups, ReportType::EXAM_STARTED);
    started.connectorLit = started.ticked;

    completed.ticked = present(groups, ReportType::EXAM_COMPLETED);
    return progress;
}

} // namespace exam

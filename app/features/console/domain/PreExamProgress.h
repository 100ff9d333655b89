#pragma once

#include "features/environment/data/GroupReportModel.h"

#include <array>

namespace exam {

// The five pre-exam steps of an examinee as their reports grouped by type
// show them: entered, room checked, identity checked, started, completed.
struct PreExamProgress
{
    struct Step
    {
        bool ticked = false;
        bool failed = false;       // the step's check failed and was not overruled
        bool connectorLit = false; // the bar to the next step (the last step has none)
        bool operator==(const Step &) const = default;
    };

    static constexpr int stepCount = 5;
    std::array<Step, stepCount> steps{};

    // A type counts when a group's key, in any case, names it with a count
    // above 0. A failed room check counts as passed once a proctor has
    // acknowledged one of its reports.
    static PreExamProgress fromTypeGroups(const QList<GroupReportModel> &groups);

    bool operator==(const PreExamProgress &) const = default;
};

} // namespace exam

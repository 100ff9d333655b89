#pragma once

#include "features/app_control/domain/KeyMark.h"
#include "features/environment/data/GenKeyModel.h"

#include <optional>

namespace exam {

// What the waiting step makes of the two verification keys it shows: the
// mark of each row, the button's label and what a press does. A missing
// trial count counts as no room scan counted (0) for the label and the
// press; the room row's title counts differently (roomAttempt).
class WaitingStepRules
{
public:
    WaitingStepRules() = delete;

    enum class Label { Enter, TryAgain, Wait };
    enum class Action {
        None,
        TrialLimit,       // the sheet about the three chances; nothing else
        Start,            // start the exam on the server
        ResetBoth,        // both failed: drop both keys and stay
        BackToExamDetail, // the face failed: drop both keys, walk the scans again
        BackToRoomScan,   // the room failed: drop the room key only
    };

    // From this many counted room scans a failed room key only shows the
    // sheet: the server decides after the third scan.
    static constexpr qint64 trialLimit = 2;
    // The room scans a step allows, shown in the room row's title.
    static constexpr qint64 chances = 3;

    static qint64 trialCount(const std::optional<GenKeyModel> &room);
    // The number in the room row's title: the trial count plus one. The step
    // is reached only after a room video was sent, so while the server has
    // not counted it yet (no room key, or no trial count) that scan counts as
    // one: the title reads the same before and after the count arrives.
    static qint64 roomAttempt(const std::optional<GenKeyModel> &room);
    static KeyMark mark(const std::optional<GenKeyModel> &key);
    // The button acts only while both keys are there, whatever their status.
    static bool canPress(const std::optional<GenKeyModel> &face, const std::optional<GenKeyModel> &room);
    static Label label(const std::optional<GenKeyModel> &face, const std::optional<GenKeyModel> &room);
    // What a press does on these keys; None while the button cannot act.
    static Action decide(const std::optional<GenKeyModel> &face, const std::optional<GenKeyModel> &room);
};

} // namespace exam

/*
 * Pure functions that map the face and room keys to a row mark, a button label and a press action.
 * The shared helper turns a missing key into "not this status", so every rule can treat missing
 * keys the same way.
 */
#include "features/app_control/domain/WaitingStepRules.h"

namespace exam {

namespace {

// A missing key matches no status.
bool has(const std::optional<GenKeyModel> &key, GenKeyStatusEnum status)
{
    return key && key->status == status;
}

} // namespace

qint64 WaitingStepRules::trialCount(const std::optional<GenKeyModel> &room)
{
    // No room key, or no count, gives 0.
    return room ? room->trialCount.value_or(0) : 0;
}

qint64 WaitingStepRules::roomAttempt(const std::optional<GenKeyModel> &room)
{
    // For example, a room key with trial count 2 gives 3. A missing key or missing count gives 1 +
    // 1 = 2.
    return (room && room->trialCount ? *room->trialCount : 1) + 1;
}

KeyMark WaitingStepRules::mark(const std::optional<GenKeyModel> &key)
{
    // Any status other than success or failure, or a missing key, shows as Checking.
    if (has(key, GenKeyStatusEnum::success))
        return KeyMark::Approved;
    return has(key, GenKeyStatusEnum::failure) ? KeyMark::Refused : KeyMark::Checking;
}

bool WaitingStepRules::canPress(const std::optional<GenKeyModel> &face, const std::optional<GenKeyModel> &room)
{
    return face.has_value() && room.has_value();
}

WaitingStepRules::Label WaitingStepRules::label(const std::optional<GenKeyModel> &face,
                                                const std::optional<GenKeyModel> &room)
{
    if (has(face, GenKeyStatusEnum::success) && has(room, GenKeyStatusEnum::success))
        return Label::Enter;
    // A failed room scan offers TryAgain only below the limit. With trial count 2 and a healthy
    // face key, the label falls through to Wait.
    if ((has(room, GenKeyStatusEnum::failure) && trialCount(room) < trialLimit) || has(face, GenKeyStatusEnum::failure))
        return Label::TryAgain;
    return Label::Wait;
}

WaitingStepRules::Action WaitingStepRules::decide(const std::optional<GenKeyModel> &face,
                                                  const std::optional<GenKeyModel> &room)
{
    if (!canPress(face, room))
        return Action::None;
    const bool faceFailed = has(face, GenKeyStatusEnum::failure);
    const bool roomFailed = has(room, GenKeyStatusEnum::failure);
    // Checked first, so the limit wins over a reset. For example, both keys failed with trial
    // count 2 gives TrialLimit, not ResetBoth.
    if (roomFailed && trialCount(room) >= trialLimit)
        return Action::TrialLimit;
    if (has(face, GenKeyStatusEnum::success) && has(room, GenKeyStatusEnum::success))
        return Action::Start;
    if (faceFailed && roomFailed)
        return Action::ResetBoth;
    if (faceFailed)
        return Action::BackToExamDetail;
    if (roomFailed)
        return Action::BackToRoomScan;
    return Action::None;
}

} // namespace exam

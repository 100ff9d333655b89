/*
 * Table-driven tests of two rule sets. WaitingStepRules turns the optional face and room keys into
 * the waiting step's label, press action, per-key mark and trial counts. ForbiddenAppRules turns a
 * check state or verdict into an age text, button key, tap action, progress flag and an ordered
 * list of non-empty sections. Each test builds its inputs on the spot with small helpers, calls
 * the static functions and compares every table row, with SCOPED_TRACE naming the failing case.
 * The tests share no state.
 */
#include "features/app_control/domain/ForbiddenAppRules.h"
#include "features/app_control/domain/WaitingStepRules.h"

#include <gtest/gtest.h>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

using Action = WaitingStepRules::Action;
using Label = WaitingStepRules::Label;
using Mark = KeyMark;

// Builds a key whose three fields are each optional. The defaults leave the trial count and
// suggestions absent, which is how rows express the "no trial count" cases. Wrapping the result in
// an optional lets a row pass key(...) and absent in the same slot.
std::optional<GenKeyModel> key(std::optional<GenKeyStatusEnum> status, std::optional<qint64> trials = std::nullopt,
                               std::optional<QString> suggestions = std::nullopt)
{
    GenKeyModel k;
    k.status = status;
    k.trialCount = trials;
    k.suggestions = std::move(suggestions);
    return k;
}

const auto ok = GenKeyStatusEnum::success;
const auto failed = GenKeyStatusEnum::failure;
// An empty optional stands for a key that is not there at all. This differs from
// key(std::nullopt), which is a key that exists but carries no status.
const std::optional<GenKeyModel> absent;

} // namespace

// Every pair of keys the step can show: the label, what a press does, and
// the marks. The trial limit comes before everything else, and a missing
// trial count counts as none.
TEST(WaitingStepRules, LabelAndPressFollowTheKeys)
{
    // One case: the two keys given to the rules, and the label and action both functions must
    // return for them.
    struct Row
    {
        const char *what;
        std::optional<GenKeyModel> face;
        std::optional<GenKeyModel> room;
        Label label;
        Action action;
    };
    // With both keys present, a failed room key with two or more trials gives TrialLimit before
    // anything else. Its label still differs: Wait when the face key succeeded, TryAgain when it
    // failed. A failed face key with a successful room key leads back to the exam detail. Both
    // failed at one trial resets both. A key without a status keeps Wait and None even though both
    // keys exist.
    const QList<Row> table{
        {"no keys yet", absent, absent, Label::Wait, Action::None},
        {"only the face key", key(ok), absent, Label::Wait, Action::None},
        {"a failed face key alone", key(failed), absent, Label::TryAgain, Action::None},
        {"only the room key", absent, key(ok, 1), Label::Wait, Action::None},
        {"both successful", key(ok), key(ok, 1), Label::Enter, Action::Start},
        {"both successful, no trial count", key(ok), key(ok), Label::Enter, Action::Start},
        {"room failed, one scan", key(ok), key(failed, 1), Label::TryAgain, Action::BackToRoomScan},
        {"room failed, no trial count", key(ok), key(failed), Label::TryAgain, Action::BackToRoomScan},
        {"room failed, two scans", key(ok), key(failed, 2), Label::Wait, Action::TrialLimit},
        {"room failed, three scans", key(ok), key(failed, 3), Label::Wait, Action::TrialLimit},
        {"both failed, two scans", key(failed), key(failed, 2), Label::TryAgain, Action::TrialLimit},
        {"room ok, face failed", key(failed), key(ok, 1), Label::TryAgain, Action::BackToExamDetail},
        {"both failed, one scan", key(failed), key(failed, 1), Label::TryAgain, Action::ResetBoth},
        {"a key without a status", key(std::nullopt), key(ok, 1), Label::Wait, Action::None},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(WaitingStepRules::label(row.face, row.room), row.label);
        EXPECT_EQ(WaitingStepRules::decide(row.face, row.room), row.action);
        // Pressing depends only on both keys existing, not on their statuses. The row with a
        // status-less key is therefore pressable, yet its action is None.
        EXPECT_EQ(WaitingStepRules::canPress(row.face, row.room), row.face && row.room);
    }

    // A missing key is still being checked. A present key is marked by its status alone.
    EXPECT_EQ(WaitingStepRules::mark(absent), Mark::Checking);
    EXPECT_EQ(WaitingStepRules::mark(key(ok)), Mark::Approved);
    EXPECT_EQ(WaitingStepRules::mark(key(failed)), Mark::Refused);
    // A missing key and a key without a trial count both read as zero trials.
    EXPECT_EQ(WaitingStepRules::trialCount(absent), 0);
    EXPECT_EQ(WaitingStepRules::trialCount(key(failed)), 0);
    EXPECT_EQ(WaitingStepRules::trialCount(key(failed, 2)), 2);
}

// The number in the room row's title: a scan the server has not counted yet
// counts as one, so the row reads 2 (of 3) with no room key.
TEST(WaitingStepRules, RoomTitleCountsTheScanNotCountedYet)
{
    struct Row
    {
        const char *what;
        std::optional<GenKeyModel> room;
        qint64 attempt;
    };
    // Traced through the rows, the attempt is the counted trials plus one, where a missing key or
    // a missing count is taken as one counted scan. Absent gives 1+1=2, a count of 1 gives 2, a
    // count of 2 gives 3. A count of 0 gives 0+1=1.
    const QList<Row> table{
        {"no room key", absent, 2},
        {"a room key without a trial count", key(failed), 2},
        {"one scan counted", key(failed, 1), 2},
        {"two scans counted", key(failed, 2), 3},
        {"a successful key, no scan counted", key(ok, 0), 1},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(WaitingStepRules::roomAttempt(row.room), row.attempt);
    }
}

// Each age is floored into the largest whole unit and paired with a translation key. For example,
// 59 s is still justNow with 0, 90 minutes reads 1 hour, and one second short of a day stays at 23
// hours.
TEST(ForbiddenAppRules, AgeOfTheLastCheckInWholeUnits)
{
    // A fixed UTC instant keeps the rows independent of the real clock and the local time zone.
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    constexpr qint64 minute = 60;
    constexpr qint64 hour = 60 * minute;
    constexpr qint64 day = 24 * hour;
    struct Row
    {
        qint64 secondsAgo;
        ForbiddenAppRules::Age age;
    };
    const QList<Row> table{
        {0, {u"justNow"_s, 0}},
        {59, {u"justNow"_s, 0}},
        {minute, {u"minutesAgo"_s, 1}},
        {hour - 1, {u"minutesAgo"_s, 59}},
        {90 * minute, {u"hoursAgo"_s, 1}},
        {day - 1, {u"hoursAgo"_s, 23}},
        {day, {u"daysAgo"_s, 1}},
        {10 * day, {u"daysAgo"_s, 10}},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.secondsAgo);
        EXPECT_EQ(ForbiddenAppRules::age(now.addSecs(-row.secondsAgo), now), row.age);
    }
}

// What the step shows and does for each kind of result: the progress only
// before the first one; continuing only on a secure verdict; a failed check
// without a verdict reads "not secure".
TEST(ForbiddenAppRules, ButtonAndProgressFollowTheVerdict)
{
    const QDateTime when(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    SecurityStatusModel secure;
    secure.isSecure = true;
    // A default-constructed verdict is not secure, so it is used here as the unsafe case.
    const SecurityStatusModel unsafe;
    struct Row
    {
        const char *what;
        std::optional<SecurityStatusModel> verdict;
        std::optional<QDateTime> lastUpdate;
        std::optional<QString> error;
        bool analysing;
        QString button;
        ForbiddenAppRules::Tap tap;
    };
    // analysing is true only in the first row, where there is neither a verdict nor an update
    // time. An error without a verdict gives checkAgain. An error after a secure verdict still
    // lets the user continue.
    const QList<Row> table{
        {"before the first result", {}, {}, {}, true, u"checkAgain"_s, ForbiddenAppRules::Tap::CheckAgain},
        {"secure", secure, when, {}, false, u"continue"_s, ForbiddenAppRules::Tap::GoOn},
        {"not secure", unsafe, when, {}, false, u"checkAgain"_s, ForbiddenAppRules::Tap::CheckAgain},
        {"failed, no verdict yet", {}, when, u"no list"_s, false, u"checkAgain"_s, ForbiddenAppRules::Tap::CheckAgain},
        {"failed after a secure verdict", secure, when, u"no list"_s, false, u"continue"_s,
         ForbiddenAppRules::Tap::GoOn},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.what);
        // Each row starts from a fresh state, so fields set for one row cannot leak into the next.
        AppUsageState state;
        state.securityStatus = row.verdict;
        state.lastUpdateTime = row.lastUpdate;
        state.error = row.error;
        EXPECT_EQ(ForbiddenAppRules::analysing(state), row.analysing);
        EXPECT_EQ(ForbiddenAppRules::buttonKey(state), row.button);
        EXPECT_EQ(ForbiddenAppRules::tap(state), row.tap);
    }
}

TEST(ForbiddenAppRules, SectionsInTheirFixedOrderOnlyWhenNotEmpty)
{
    // A verdict with every list empty yields no sections at all, rather than sections with no
    // entries.
    EXPECT_TRUE(ForbiddenAppRules::sections(SecurityStatusModel{}).isEmpty());

    SecurityStatusModel warningsOnly;
    warningsOnly.securityWarnings = {u"Remote access tool detected: anydesk.exe"_s, u"Debugger found"_s};
    EXPECT_EQ(ForbiddenAppRules::sections(warningsOnly),
              (QList<ForbiddenAppRules::Section>{{u"warnings"_s, warningsOnly.securityWarnings}}));

    SecurityStatusModel every;
    every.communicationApps = {u"zoom.exe"_s};
    every.messengers = {u"telegram.exe"_s};
    every.fileApps = {u"photos.exe"_s};
    every.cameraApps = {u"camera.exe"_s};
    every.recordingApps = {u"obs64.exe"_s};
    every.browsers = {u"chrome.exe"_s, u"firefox.exe"_s};
    every.securityWarnings = {u"w"_s};
    every.blockedApps = {u"cmd.exe"_s};
    every.suspiciousApps = {u"chrome.exe"_s};
    // Every list is filled so that the full order of titles shows. That order runs from suspicious
    // and blocked down to communication, not the order in which the fields were set above.
    QStringList order;
    for (const auto &section : ForbiddenAppRules::sections(every))
        order.append(section.titleKey);
    EXPECT_EQ(order, (QStringList{u"suspicious"_s, u"blocked"_s, u"warnings"_s, u"browsers"_s, u"recording"_s,
                                  u"camera"_s, u"files"_s, u"messengers"_s, u"communication"_s}));
    // In that order browsers sits at index 3. Its entries keep both names in the order they were
    // given.
    EXPECT_EQ(ForbiddenAppRules::sections(every)[3].entries, every.browsers);
}

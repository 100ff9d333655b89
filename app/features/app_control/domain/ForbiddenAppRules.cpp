/*
 * Pure rules for the forbidden-app step. Each one reads an AppUsageState, a verdict or two times
 * and returns what to show: whether to wait, the button's key, where a tap leads, the check's age
 * and the lists to name. Nothing is stored between calls.
 */
#include "features/app_control/domain/ForbiddenAppRules.h"

using namespace Qt::StringLiterals;

namespace exam {

bool ForbiddenAppRules::analysing(const AppUsageState &state)
{
    // Once lastUpdateTime is set, even by a failed check, the step stops showing only progress and
    // shows the result.
    return state.apps.isEmpty() && !state.lastUpdateTime;
}

bool ForbiddenAppRules::secure(const AppUsageState &state)
{
    return state.securityStatus && state.securityStatus->isSecure;
}

QString ForbiddenAppRules::buttonKey(const AppUsageState &state)
{
    return secure(state) ? u"continue"_s : u"checkAgain"_s;
}

ForbiddenAppRules::Tap ForbiddenAppRules::tap(const AppUsageState &state)
{
    return secure(state) ? Tap::GoOn : Tap::CheckAgain;
}

ForbiddenAppRules::Age ForbiddenAppRules::age(const QDateTime &lastUpdate, const QDateTime &now)
{
    constexpr qint64 minute = 60;
    constexpr qint64 hour = 60 * minute;
    constexpr qint64 day = 24 * hour;
    // Division truncates. For example, 3599 seconds gives minutesAgo 59 and 7200 gives hoursAgo 2.
    // A lastUpdate later than now gives negative seconds, which fall under a minute and read
    // justNow.
    const qint64 seconds = lastUpdate.secsTo(now);
    if (seconds < minute)
        return {u"justNow"_s, 0};
    if (seconds < hour)
        return {u"minutesAgo"_s, seconds / minute};
    if (seconds < day)
        return {u"hoursAgo"_s, seconds / hour};
    return {u"daysAgo"_s, seconds / day};
}

QList<ForbiddenAppRules::Section> ForbiddenAppRules::sections(const SecurityStatusModel &verdict)
{
    const QList<Section> all{
        {u"suspicious"_s, verdict.suspiciousApps},
        {u"blocked"_s, verdict.blockedApps},
        {u"warnings"_s, verdict.securityWarnings},
        {u"browsers"_s, verdict.browsers},
        {u"recording"_s, verdict.recordingApps},
        {u"camera"_s, verdict.cameraApps},
        {u"files"_s, verdict.fileApps},
        {u"messengers"_s, verdict.messengers},
        {u"communication"_s, verdict.communicationApps},
    };
    QList<Section> shown;
    for (const Section &section : all) {
        // Empty lists are dropped so the step names no class the device is free of; the rest keep
        // the order above.
        if (!section.entries.isEmpty())
            shown.append(section);
    }
    return shown;
}

} // namespace exam

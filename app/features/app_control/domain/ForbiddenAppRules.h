#pragma once

#include "features/app_control/domain/AppUsageState.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace exam {

// What the forbidden-app step shows of the device check and what its button
// does. The texts are translation keys under "forbiddenApps".
class ForbiddenAppRules
{
public:
    // One class of programs the examinee must close.
    struct Section
    {
        QString titleKey;
        QStringList entries;

        bool operator==(const Section &) const = default;
    };

    // Where a tap on the button leads besides checking again.
    enum class Tap { CheckAgain, GoOn };

    // Before the first result nothing but the progress is shown.
    static bool analysing(const AppUsageState &state);
    static bool secure(const AppUsageState &state);
    // The button's label key.
    static QString buttonKey(const AppUsageState &state);
    static Tap tap(const AppUsageState &state);
    // The age of the last check in whole units, truncated, as a translation
    // key and its count (none for "just now").
    struct Age
    {
        QString key;
        qint64 count = 0;

        bool operator==(const Age &) const = default;
    };
    static Age age(const QDateTime &lastUpdate, const QDateTime &now);
    // The verdict's non-empty lists in their fixed order.
    static QList<Section> sections(const SecurityStatusModel &verdict);
};

} // namespace exam

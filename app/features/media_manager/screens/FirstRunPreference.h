#pragma once

#include <QObject>
#include <QQmlEngine>

namespace exam {

// The preference "downloading_first": true once the first run's model
// download has completed. Absent or false means a first run.
class FirstRunPreference : public QObject
{
    Q_OBJECT
public:
    static inline const QString key = QStringLiteral("downloading_first");

    using QObject::QObject;

    Q_INVOKABLE static bool isFirstRun();
    Q_INVOKABLE static void markDownloaded();
    // Whether a reachability state says the exam service answers.
    Q_INVOKABLE static bool isConnected(const QVariant &connectivityState);
};

} // namespace exam

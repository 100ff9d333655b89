#pragma once

#include "core/providers/ProviderContainer.h"

#include <QObject>
#include <QQmlEngine>

namespace exam {

// The launcher's decision: refresh the token pair, re-base the clock on the
// server's time, then "/home" or sign-in.
class LauncherModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool offline READ offline NOTIFY connectivityChanged)
    Q_PROPERTY(bool online READ online NOTIFY connectivityChanged)
    Q_PROPERTY(bool firstRun READ firstRun CONSTANT)
public:
    static inline const QString downloadedKey = QStringLiteral("downloading_first");

    explicit LauncherModel(QObject *parent = nullptr);

    bool offline() const;
    bool online() const;
    // The first-run model download is not part of this build yet, so every
    // run takes the later-run path, as though "downloading_first" were true.
    bool firstRun() const { return false; }

    // Runs once, after the logo animation's waits.
    Q_INVOKABLE void decide();

signals:
    void connectivityChanged();

private:
    ProviderSubscription _connectivity;
    ProviderSubscription _auth;
    bool _decided = false;
};

} // namespace exam

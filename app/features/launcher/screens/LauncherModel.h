#pragma once

#include "core/providers/ProviderContainer.h"
#include "features/media_manager/screens/FirstRunPreference.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace exam {

class Router;
class SettingService;

// The launcher's decision: refresh the token pair, re-base the clock on the
// server's time, then "/home" or sign-in.
class LauncherModel : public QObject
{
    Q_OBJECT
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
    // Until the model files have been downloaded once, the first-run view
    // decides where to go, with no refresh and no clock sync.
    bool firstRun() const { return _firstRun; }

    // Runs once, after the logo animation's waits.
    Q_INVOKABLE void decide();

signals:
    void connectivityChanged();

private:
    ProviderSubscription _connectivity;
    ProviderSubscription _auth;
    Acquire<SettingService> _settings;
    QPointer<Router> _router;
    bool _decided = false;
    // Read once when the launcher opens: the first-run download sets the
    // preference itself before it goes on to sign-in.
    const bool _firstRun = FirstRunPreference::isFirstRun();
};

} // namespace exam

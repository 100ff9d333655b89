#pragma once

#include "core/providers/ProviderContainer.h"
#include "features/media_manager/screens/FirstRunPreference.h"
#include "shared/inference/InferenceRuntimeCheck.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace exam {

class Router;
class SettingService;

// The launcher's decision: refresh the token pair, re-base the clock on the
// server's time, then "/home" or sign-in.
//
// First, on the thread pool, it checks that the inference runtime can be
// found (InferenceRuntimeCheck; nothing is loaded). While that check runs,
// and when it finds something missing until the user chooses to continue
// without it, the launcher is held: neither the first-run download nor the
// decision goes on, and the screen says what is missing and how to get it.
class LauncherModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool offline READ offline NOTIFY connectivityChanged)
    Q_PROPERTY(bool online READ online NOTIFY connectivityChanged)
    Q_PROPERTY(bool firstRun READ firstRun CONSTANT)
    Q_PROPERTY(bool held READ held NOTIFY runtimeChanged)
    Q_PROPERTY(QString runtimeProblem READ runtimeProblem NOTIFY runtimeChanged)
    Q_PROPERTY(QString runtimeDownloadUrl READ runtimeDownloadUrl NOTIFY runtimeChanged)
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

    // Whether the launcher waits: for the runtime check, or for the user to
    // continue without what it found missing.
    bool held() const { return !_runtimeChecked || (_runtimeProblem && !_continued); }
    // What the runtime check found missing and how to get it, while the
    // launcher waits for the user; empty otherwise.
    QString runtimeProblem() const { return _runtimeProblem && !_continued ? _runtimeProblem.text() : QString(); }
    // Where to get what is missing, when it is to be downloaded (the Visual
    // C++ Redistributable), while the launcher waits; empty otherwise.
    QString runtimeDownloadUrl() const
    {
        return _runtimeProblem.kind == RuntimeProblem::Kind::VisualCppMissing && !_continued
                   ? RuntimeProblem::visualCppUrl
                   : QString();
    }

    // Runs once, after the logo animation's waits; while the launcher is
    // held, once it is let go.
    Q_INVOKABLE void decide();
    // Goes on without what the runtime check found missing (a proctor needs
    // no inference; an examinee's checks say what fails).
    Q_INVOKABLE void continueAnyway();

signals:
    void connectivityChanged();
    void runtimeChanged();

private:
    void checkRuntime(const InferenceRuntimeCheck *check);
    void runtimeChecked(const RuntimeProblem &problem);
    void go();

    ProviderSubscription _connectivity;
    ProviderSubscription _auth;
    Acquire<SettingService> _settings;
    QPointer<Router> _router;
    bool _decided = false;
    // decide() was called while the launcher was held.
    bool _decideWaiting = false;
    bool _runtimeChecked = false;
    bool _continued = false;
    RuntimeProblem _runtimeProblem;
    // Read once when the launcher opens: the first-run download sets the
    // preference itself before it goes on to sign-in.
    const bool _firstRun = FirstRunPreference::isFirstRun();
};

} // namespace exam

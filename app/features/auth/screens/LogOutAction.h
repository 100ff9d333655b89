#pragma once

#include <QObject>
#include <QQmlEngine>

#include <functional>

namespace exam {

// Signs the user out from the home frame: removes the stored tokens through
// the sign-in notifier, then leaves the application. When the tokens could
// not be removed the application stays open and `error` says why, since
// leaving would keep the user signed in while telling them otherwise.
class LogOutAction : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    // How the application is left: the rail's dialog asks the platform to
    // close after a short pause, the app bar ends the application at once
    // with exit code 0 (through the event loop, as the other way does).
    enum class Exit { CloseAfterPause, EndProcess };
    Q_ENUM(Exit)
    using ExitHandler = std::function<void(Exit)>;

    static constexpr int closePauseMs = 100;

    explicit LogOutAction(QObject *parent = nullptr);

    bool running() const { return _running; }
    QString error() const { return _error; }

    // Does nothing while a log-out runs.
    Q_INVOKABLE void logOut(exam::LogOutAction::Exit exit);
    Q_INVOKABLE void clearError();

    // Replaces how the application is left (tests).
    static void setExitHandler(ExitHandler handler);

signals:
    void changed();

private:
    static void leave(Exit exit);

    bool _running = false;
    QString _error;
};

} // namespace exam

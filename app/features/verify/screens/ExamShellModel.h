#pragma once

#include "core/providers/ProviderContainer.h"
#include "features/verify/domain/ExamShellWarning.h"

#include <QObject>
#include <QPointer>

namespace exam {

class ExamShellSession;

// What one narrow-window exam shell shows and does: it attaches to the exam
// session (a shell on an exam step starts it), forwards the application's
// lifecycle while it is shown, shows each new proctor's warning for this
// examinee while the session runs, runs the exit sheet and feeds the top strip (server clock,
// connection).
class ExamShellModel : public QObject
{
    Q_OBJECT
    // The server's time of day, "hh:mm".
    Q_PROPERTY(QString clockText READ clockText NOTIFY clockTextChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
    // The exit sheet's "yes" was pressed; it stays set until the shell goes.
    Q_PROPERTY(bool exiting READ exiting NOTIFY exitingChanged)
    // The shell shows an exam's step and its session runs; the other pages
    // it wraps have no exam to leave.
    Q_PROPERTY(bool inExam READ inExam NOTIFY inExamChanged)
    // The newest warning, for the snack bar.
    Q_PROPERTY(exam::ExamShellWarning warning READ warning NOTIFY warningArrived)
public:
    explicit ExamShellModel(QObject *parent = nullptr);
    ExamShellModel(ProviderContainer *container, QObject *parent = nullptr);
    ~ExamShellModel() override;

    QString clockText() const { return _clockText; }
    bool connected() const { return _connected; }
    bool exiting() const { return _exiting; }
    bool inExam() const { return _inExam; }
    ExamShellWarning warning() const { return _warning; }

    // The exit sheet's "yes": the safe exit, then home; a second press does
    // nothing.
    Q_INVOKABLE void exitExam();

    void applicationStateChanged(Qt::ApplicationState state);

signals:
    void clockTextChanged();
    void connectedChanged();
    void exitingChanged();
    void inExamChanged();
    void warningArrived();

private:
    void onClock();
    void onConnectivity();
    void onWarning(const SendExpulsionWarningResponseModel &warning);
    void followSession();

    ProviderContainer *_container = nullptr;
    QPointer<ExamShellSession> _session;
    ProviderSubscription _sessionHold;
    ProviderSubscription _clock;
    ProviderSubscription _connectivity;
    QString _clockText;
    bool _connected = false;
    bool _exiting = false;
    bool _inExam = false;
    ExamShellWarning _warning;
};

} // namespace exam

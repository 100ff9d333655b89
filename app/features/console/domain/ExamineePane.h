#pragma once

#include "core/lists/KeyedListModel.h"
#include "core/providers/Notifier.h"
#include "core/providers/ProviderContainer.h"
#include "features/console/domain/AlertRow.h"
#include "features/console/domain/FacePictureRow.h"
#include "features/console/domain/PreExamProgress.h"
#include "features/environment/data/ActionType.h"
#include "features/environment/data/ReportModel.h"
#include "features/environment/data/SeverityLevel.h"
#include "features/user/data/models/FaceEmbeddingModel.h"

#include <optional>

namespace exam {

class AdminExamManagerService;
class UserProvider;

// The side pane about the selected examinee: their pre-exam steps, security
// score, stored face pictures and alerts, and the proctor's actions on them.
// The console loads the examinee's groups and first alert page when the
// selection changes; the pane asks for them when it appears only if no
// selection of that examinee has.
class ExamineePane : public exam::Notifier
{
    Q_OBJECT
    // Per step: whether its box is ticked, whether it shows the error mark,
    // and whether the bar after it is lit.
    Q_PROPERTY(QList<bool> stepsTicked READ stepsTicked NOTIFY stateChanged)
    Q_PROPERTY(QList<bool> stepsFailed READ stepsFailed NOTIFY stateChanged)
    Q_PROPERTY(QList<bool> connectorsLit READ connectorsLit NOTIFY stateChanged)
    Q_PROPERTY(int score READ score NOTIFY stateChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY stateChanged)
    // Why the alerts, or the groupings behind the steps and the score, did
    // not load; empty when they did.
    Q_PROPERTY(QString alertsError READ alertsError NOTIFY stateChanged)
    Q_PROPERTY(QString groupsError READ groupsError NOTIFY stateChanged)
    Q_PROPERTY(exam::RecordListModel *faces READ faces CONSTANT)
    Q_PROPERTY(exam::RecordListModel *alerts READ alerts CONSTANT)
public:
    using Faces = KeyedListModel<FacePictureRow, QString>;
    using Alerts = KeyedListModel<AlertRow, QString>;

    struct Wiring
    {
        Listen users;
        Listen console;
    };

    explicit ExamineePane(const Wiring &wiring, QObject *parent = nullptr);

    QList<bool> stepsTicked() const;
    QList<bool> stepsFailed() const;
    QList<bool> connectorsLit() const;
    int score() const { return _score; }
    bool loadingMore() const;
    QString alertsError() const { return _alertsError; }
    QString groupsError() const { return _groupsError; }
    Faces *faces() { return &_faces; }
    Alerts *alerts() { return &_alerts; }

    // The pane appeared: the examinee's alerts and groups, unless the
    // selection already asked for them.
    Q_INVOKABLE void open();
    // The examinee's alerts and groups once more, after a failed load.
    Q_INVOKABLE void retry();
    // The list scrolled near its end: the next alert page, unless one is
    // loading or the batch is complete.
    Q_INVOKABLE void loadMoreAlerts();
    Q_INVOKABLE void acknowledge(const QString &reportId);
    Q_INVOKABLE void expel();
    Q_INVOKABLE void warn();

    // The pictures of the face records: every `image`, then every `cropImage`.
    static QList<FacePictureRow> facePictures(const QList<FaceEmbeddingModel> &records);
    static AlertRow alertRow(const ReportModel &report);

    void onDispose() override;

signals:
    // A proctor's action failed: `what` names it, `why` is the failure's
    // text.
    void actionFailed(const QString &what, const QString &why);

private:
    // Sends a warning or an expulsion; a failure is said as `failedKey`.
    void sendAction(ActionType action, const QString &message, SeverityLevel severity, const QString &failedKey);
    void onUsersChanged();
    void refresh();
    AdminExamManagerService *console() const;
    UserProvider *users() const;

    ProviderSubscription _users;
    ProviderSubscription _console;
    PreExamProgress _progress;
    int _score = 100;
    QString _alertsError;
    QString _groupsError;
    Faces _faces;
    Alerts _alerts;
};

} // namespace exam

#pragma once

#include "core/providers/Notifier.h"
#include "core/providers/ProviderContainer.h"
#include "features/console/domain/ExamManagerState.h"
#include "features/environment/data/ActionType.h"
#include "features/environment/data/SendExpulsionWarningResponseModel.h"
#include "features/environment/data/SeverityLevel.h"
#include "features/environment/domain/EnvironmentRepository.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace exam {

class Clock;
class EnvironmentSocketService;
class ExamProvider;
class ReloadCoalescer;
class UserProvider;

// The proctor console of one exam: the reports of the selected examinee page
// by page (filed by batch key), the same reports grouped by type and by
// severity, and the proctor's actions (acknowledge a report, send a warning
// or an expulsion). It reloads when the proctor selects another examinee and
// when the environment socket delivers reports: a burst of them about one
// examinee costs one reload of that examinee, not one per report.
class AdminExamManagerService : public exam::Notifier
{
    Q_OBJECT
public:
    template<typename T>
    using Reply = std::function<void(const Result<T> &)>;
    using ReportPage = BaseModel<QList<ReportModel>>;
    using GroupPage = BaseModel<QList<GroupReportModel>>;

    // The page size of every load.
    static constexpr qint64 pageSize = 10;
    // Every load waits this long before it reads the state.
    static constexpr int loadDelayMs = 50;
    // Live reports about one examinee are folded into one reload once none
    // has come for this long, or at the latest this long after the first.
    static constexpr int reportQuietMs = 300;
    static constexpr int reportMaxWaitMs = 2000;

    struct Wiring
    {
        QPointer<EnvironmentRepository> repository;
        // Followed from construction on, and held while the service lives.
        Listen socket;
        Listen exams;
        Listen users;
        QPointer<Clock> clock;
    };

    struct ReportsQuery
    {
        std::optional<qint64> examId;
        std::optional<qint64> page; // without one: the next page of the batch
        std::optional<QList<ReportSeverity>> severity;
        std::optional<qint64> studentId;
    };

    struct GroupsQuery
    {
        QString groupBy = ExamManagerState::bySeverity;
        std::optional<qint64> page; // without one: page 1
        std::optional<qint64> studentId;
    };

    // The severities of the alert list, in this order.
    static QList<ReportSeverity> alertSeverities();

    explicit AdminExamManagerService(Wiring wiring, QObject *parent = nullptr);
    ~AdminExamManagerService() override;

    const ExamManagerState &state() const { return _state; }

    // Reloads what a live report changes, together with the other reports
    // about the same examinee that come with it; `done` runs when those loads
    // are done.
    void addReport(const ReportModel &report, std::function<void()> done = {});
    // The pane about the selected examinee appeared: their alerts and both
    // groupings load, unless a selection of this examinee already loaded or
    // is loading them. The pane and a new selection thus ask once between
    // them.
    void showSelection();
    // The selected examinee's alerts and groupings once more (a retry).
    void reloadSelection();
    void getReports(const ReportsQuery &query, Reply<ReportPage> reply = {});
    void getGroupedReports(const GroupsQuery &query, Reply<GroupPage> reply = {});
    // A failed acknowledgement (an answer about another report included)
    // leaves the lists as they were and reloads the selected examinee's
    // alerts and groups, since what the service holds is no longer known.
    void acknowledgeReport(const QString &reportId, Reply<ReportModel> reply = {});
    void sendExpulsionWarning(ActionType action, const QString &message, SeverityLevel severity,
                              Reply<SendExpulsionWarningResponseModel> reply = {});

    // Acknowledging `updated` in a page of groups: each group that held the
    // report gets it replaced and its count lowered by one, never below 1.
    static QList<FetchItemsEntity<GroupReportModel>>
    acknowledgedInGroups(const QList<FetchItemsEntity<GroupReportModel>> &pages, const ReportModel &updated);

    void onDispose() override;

private:
    void publish(ExamManagerState next);
    void publishStatus(ResponseStatus status, std::optional<std::optional<QString>> error = std::nullopt);
    // A load of the batch failed: ERROR with the text, filed under the batch.
    void publishFailure(const QString &batchKey, const QString &text);
    void onSocketChanged();
    void onExamsChanged();
    void onUsersChanged();
    void loadSelection(std::optional<qint64> studentId);
    void reloadExaminee(std::optional<qint64> studentId, std::function<void()> done);
    void later(std::function<void()> task);
    EnvironmentSocketService *socket() const;
    ExamProvider *exams() const;
    UserProvider *users() const;

    Wiring _wiring;
    ExamManagerState _state;
    ProviderSubscription _socket;
    ProviderSubscription _exams;
    ProviderSubscription _users;
    ReloadCoalescer *_reloads = nullptr;
    // What the listeners saw last.
    qint64 _socketReportsSeen = 0;
    std::optional<qint64> _examId;
    std::optional<qint64> _userId;
    // The examinee whose alerts and groupings were last asked for.
    std::optional<qint64> _selectionLoaded;
    bool _disposed = false;
};

} // namespace exam

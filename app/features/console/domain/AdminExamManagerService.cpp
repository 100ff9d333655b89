/*
 * Keeps the proctor console's state for one exam and one selected examinee, and fills it from the
 * environment repository. The exam, user and socket providers are followed through listeners given
 * in the wiring. A change of exam clears the examinee. A change of examinee loads that examinee's
 * alert reports, then the type grouping, then the severity grouping. Each new socket report asks
 * the reload coalescer, or without a clock reloads directly, for its examinee's groupings. Every
 * load is deferred through later(), reads the state only when it runs, publishes LOADING and then
 * SUCCESS or ERROR, and files pages and failures under a batch key. Callbacks hold a QPointer and
 * check _disposed, so an answer arriving after disposal still reaches the reply but leaves the
 * state as it was.
 */
#include "features/console/domain/AdminExamManagerService.h"

#include "core/localization/Translator.h"
#include "core/models/FetchItemsEntityExtension.h"
#include "core/time/Clock.h"
#include "features/console/domain/ReloadCoalescer.h"
#include "features/environment/domain/EnvironmentSocketService.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/user/domain/UserProvider.h"

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// Looks up a translation under the console.errors. prefix: for example, key "noExam" is looked up
// as "console.errors.noExam".
QString text(const QString &key)
{
    return Translator::instance().t(u"console.errors."_s + key);
}

template<typename T>
void answer(const AdminExamManagerService::Reply<T> &reply, const Result<T> &result)
{
    // Replies are optional: an empty Reply is skipped, so a caller that passes none gets no
    // callback.
    if (reply)
        reply(result);
}

} // namespace

QList<ReportSeverity> AdminExamManagerService::alertSeverities()
{
    // Both the alert loads and their batch key use this list; its order feeds severityExtra, so
    // reordering it files alert pages under a different key.
    return {ReportSeverity::CRITICAL, ReportSeverity::HIGH, ReportSeverity::MEDIUM};
}

AdminExamManagerService::AdminExamManagerService(Wiring wiring, QObject *parent)
    : Notifier(parent)
    , _wiring(std::move(wiring))
{
    // Without a clock no coalescer is built, and addReport then reloads once per report.
    if (_wiring.clock) {
        _reloads = new ReloadCoalescer(
            _wiring.clock, reportQuietMs, reportMaxWaitMs,
            [this](std::optional<qint64> studentId, std::function<void()> done) {
                reloadExaminee(studentId, std::move(done));
            },
            this);
    }
    if (_wiring.socket) {
        _socket = _wiring.socket([this] { onSocketChanged(); });
        // Starting from the socket's present count keeps reports delivered before construction
        // from being taken as fresh by onSocketChanged.
        if (EnvironmentSocketService *s = socket())
            _socketReportsSeen = s->state().reportsReceived;
    }
    if (_wiring.exams)
        _exams = _wiring.exams([this] { onExamsChanged(); });
    if (_wiring.users)
        _users = _wiring.users([this] { onUsersChanged(); });

    // The first selection is read straight from the providers, without going through
    // onExamsChanged or onUsersChanged.
    const std::optional<ExamModel> exam = exams() ? exams()->state().selectedExam : std::nullopt;
    const std::optional<UserModel> user = users() ? users()->state().user : std::nullopt;
    _examId = exam ? exam->id : std::nullopt;
    _userId = user ? user->id : std::nullopt;
    _state.selectedExam = exam;
    _state.selectedUser = user;
    // An initial load runs only when both an exam and an examinee are already selected: page 1 of
    // their batch without a severity filter.
    if (_examId && _userId)
        getReports(ReportsQuery{_examId, 1, std::nullopt, _userId});
}

AdminExamManagerService::~AdminExamManagerService() = default;

void AdminExamManagerService::onDispose()
{
    // Set first, so that deferred tasks and repository callbacks still pending see the service as
    // closed.
    _disposed = true;
    // A closed console reloads nothing, though the object lives until its
    // deferred deletion.
    if (_reloads)
        _reloads->cancel();
    _socket.release();
    _exams.release();
    _users.release();
}

EnvironmentSocketService *AdminExamManagerService::socket() const
{
    return _socket.get<EnvironmentSocketService>();
}

ExamProvider *AdminExamManagerService::exams() const
{
    return _exams.get<ExamProvider>();
}

UserProvider *AdminExamManagerService::users() const
{
    return _users.get<UserProvider>();
}

void AdminExamManagerService::publish(ExamManagerState next)
{
    // Every state change in this class passes through here.
    replaceState(_state, std::move(next));
}

void AdminExamManagerService::publishStatus(ResponseStatus status, std::optional<std::optional<QString>> error)
{
    // The error is doubly optional: nullopt leaves the current error as it is, while an engaged
    // empty optional clears it, as each load does when it starts.
    publish(_state.copyWith({.status = status, .error = std::move(error)}));
}

void AdminExamManagerService::publishFailure(const QString &batchKey, const QString &text)
{
    // Copies the failure map and adds or replaces the text under batchKey; the same text also
    // becomes the published error.
    QMap<QString, QString> failures = _state.loadFailures;
    failures.insert(batchKey, text);
    publish(_state.copyWith({.status = ResponseStatus::ERROR, .error = text, .loadFailures = std::move(failures)}));
}

void AdminExamManagerService::later(std::function<void()> task)
{
    // With a clock the task runs loadDelayMs (50 ms) later; without one it is queued to the event
    // loop. Either way it never runs inside the caller, and it reads the state when it runs, not
    // when it was asked for.
    if (_wiring.clock)
        _wiring.clock->callAfter(loadDelayMs, this, std::move(task));
    else
        QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void AdminExamManagerService::onSocketChanged()
{
    // reportsReceived is a running total, and the difference from the last total picks the new
    // entries from the end of the held report list.
    EnvironmentSocketService *s = socket();
    if (!s)
        return;
    const EnvSocketState &socketState = s->state();
    // A socket service built afresh counts from zero again.
    if (socketState.reportsReceived < _socketReportsSeen)
        _socketReportsSeen = 0;
    // The list keeps only its newest reports: what arrived since the last
    // change is at its end.
    const qint64 fresh = std::min<qint64>(socketState.reportsReceived - _socketReportsSeen, socketState.report.size());
    // Moved before the early return, so a change that brings no new reports still advances the
    // mark.
    _socketReportsSeen = socketState.reportsReceived;
    if (fresh <= 0)
        return;
    // For example, with 7 seen, 10 received and 5 held, fresh is min(3, 5) = 3 and the last three
    // held reports are added; with 20 received, only the 5 held ones can be added.
    const QList<ReportModel> reports = socketState.report.mid(socketState.report.size() - fresh);
    for (const ReportModel &report : reports)
        addReport(report);
}

void AdminExamManagerService::onExamsChanged()
{
    const std::optional<ExamModel> exam = exams() ? exams()->state().selectedExam : std::nullopt;
    const std::optional<qint64> id = exam ? exam->id : std::nullopt;
    // Only a change of exam id counts. Nothing loads here: a later examinee selection or
    // showSelection starts the loads.
    if (id == _examId)
        return;
    _examId = id;
    // The examinee goes with the exam: choosing the same one again in the
    // new exam is a new selection, which loads that examinee's reports.
    _userId = std::nullopt;
    _selectionLoaded = std::nullopt;
    // An engaged empty optional is needed to clear selectedUser, because copyWith skips any field
    // whose change is nullopt.
    publish(_state.copyWith({.selectedUser = std::optional<UserModel>(), .selectedExam = exam}));
}

void AdminExamManagerService::onUsersChanged()
{
    const std::optional<UserModel> user = users() ? users()->state().user : std::nullopt;
    const std::optional<qint64> id = user ? user->id : std::nullopt;
    if (id == _userId)
        return;
    _userId = id;
    // Published before loadSelection, so the deferred loads find this examinee as the selected
    // user when they run.
    publish(_state.copyWith({.selectedUser = user}));
    // No examinee is selected any more: nothing to load.
    if (id)
        loadSelection(id);
}

void AdminExamManagerService::showSelection()
{
    // Skips when _selectionLoaded already equals the selected id; loadSelection sets that id at
    // once, before its loads finish.
    if (_userId && _selectionLoaded != _userId)
        loadSelection(_userId);
}

void AdminExamManagerService::reloadSelection()
{
    // Unlike showSelection, this loads even when this examinee was already loaded.
    if (_userId)
        loadSelection(_userId);
}

void AdminExamManagerService::loadSelection(std::optional<qint64> studentId)
{
    // Recorded before the loads run, so a showSelection arriving meanwhile does not start a second
    // chain.
    _selectionLoaded = studentId;
    QPointer<AdminExamManagerService> self(this);
    // The three loads run one after another, each started from the previous reply whether it
    // succeeded or failed: alert reports on page 1 of the selected exam, then the type grouping,
    // then the severity grouping. The QPointer check ends the chain if the service is deleted
    // between steps.
    getReports(ReportsQuery{std::nullopt, 1, alertSeverities(), studentId}, [self, studentId](const auto &) {
        if (!self)
            return;
        self->getGroupedReports(GroupsQuery{ExamManagerState::byType, 1, studentId}, [self, studentId](const auto &) {
            if (self)
                self->getGroupedReports(GroupsQuery{ExamManagerState::bySeverity, 1, studentId});
        });
    });
}

void AdminExamManagerService::addReport(const ReportModel &report, std::function<void()> done)
{
    // The student id and done go to the coalescer, which later calls reloadExaminee through the
    // lambda built in the constructor.
    if (_reloads)
        _reloads->request(report.studentId, std::move(done));
    else
        reloadExaminee(report.studentId, std::move(done));
}

void AdminExamManagerService::reloadExaminee(std::optional<qint64> studentId, std::function<void()> done)
{
    QPointer<AdminExamManagerService> self(this);
    // done is called on every path the chain can take: when the service is gone before a step, or
    // from the reply of the severity grouping.
    auto groups = [self, studentId, done = std::move(done)] {
        if (!self) {
            if (done)
                done();
            return;
        }
        self->getGroupedReports(
            GroupsQuery{ExamManagerState::byType, 1, studentId}, [self, studentId, done](const auto &) {
                if (!self) {
                    if (done)
                        done();
                    return;
                }
                self->getGroupedReports(GroupsQuery{ExamManagerState::bySeverity, 1, studentId}, [done](const auto &) {
                    if (done)
                        done();
                });
            });
    };
    // For example, a report about student 12 while 12 is selected also reloads the alerts first; a
    // report about student 15, or one without a student, reloads only the groupings.
    const bool aboutSelected = studentId && _state.selectedUser && _state.selectedUser->id == studentId;
    if (aboutSelected)
        getReports(ReportsQuery{std::nullopt, 1, alertSeverities(), studentId},
                   [groups = std::move(groups)](const auto &) { groups(); });
    else
        groups();
}

void AdminExamManagerService::getReports(const ReportsQuery &query, Reply<ReportPage> reply)
{
    QPointer<AdminExamManagerService> self(this);
    later([self, query, reply = std::move(reply)] {
        // A service that was deleted or disposed before the task ran answers with the
        // consoleClosed text and publishes nothing.
        if (!self || self->_disposed)
            return answer(reply, failure<ReportPage>(text(u"consoleClosed"_s)));
        ExamManagerState &state = self->_state;
        const QList<ReportSeverity> severities = query.severity.value_or(QList<ReportSeverity>());
        const std::optional<QString> extra = severities.isEmpty()
                                                 ? std::nullopt
                                                 : std::optional(ExamManagerState::severityExtra(severities));
        // Without a page, the next one after the page held for this batch is loaded; for example,
        // with page 2 held, page 3 is asked for.
        const qint64 page = query.page.value_or(state.reportpage(extra, query.studentId) + 1);
        self->publishStatus(page == 1 ? ResponseStatus::LOADING : ResponseStatus::LOADING_MORE,
                            std::optional<QString>());
        const std::optional<qint64> selectedExamId = state.selectedExam ? state.selectedExam->id : std::nullopt;
        const std::optional<qint64> selectedUserId = state.selectedUser ? state.selectedUser->id : std::nullopt;
        // A selected exam and examinee are both required even when the query names its own ids;
        // the query's ids only override them.
        if (!selectedExamId || !selectedUserId || !self->_wiring.repository) {
            const QString error = text(u"noExamOrUser"_s);
            self->publishStatus(ResponseStatus::ERROR, error);
            return answer(reply, failure<ReportPage>(error));
        }
        const qint64 examId = query.examId.value_or(*selectedExamId);
        const qint64 studentId = query.studentId.value_or(*selectedUserId);
        // The key uses the resolved ids and the current listStatus, with the severity names as
        // extra, so it matches what reportfetch builds for the same severities and student.
        const QString key = ExamManagerState::formatBatchKey(studentId, examId, state.listStatus, extra);
        self->_wiring.repository->getExamReports(
            examId, page, pageSize, severities, studentId, [self, key, page, reply](const Result<ReportPage> &result) {
                // After disposal the result is not filed, but the reply still receives it.
                if (self && !self->_disposed) {
                    if (result.isLeft()) {
                        self->publishFailure(key, result.left());
                    } else {
                        QList<FetchItemsEntity<ReportModel>> pages = self->_state.userReports;
                        // A first page starts the batch again: pages held from
                        // before would follow it out of order and repeat its
                        // reports.
                        if (page == 1)
                            pages.removeIf([&key](const auto &held) { return held.batchId == key; });
                        const ReportPage &loaded = result.right();
                        // Missing data counts as an empty list and a missing total as 0.
                        FetchItemsEntityExtension::addReportPage(pages, int(page), key,
                                                                 loaded.data.value_or(QList<ReportModel>()),
                                                                 int(loaded.total.value_or(0)));
                        // A successful load clears any failure filed under this batch.
                        QMap<QString, QString> failures = self->_state.loadFailures;
                        failures.remove(key);
                        self->publish(self->_state.copyWith({.userReports = std::move(pages),
                                                             .status = ResponseStatus::SUCCESS,
                                                             .loadFailures = std::move(failures)}));
                    }
                }
                answer(reply, result);
            });
    });
}

void AdminExamManagerService::getGroupedReports(const GroupsQuery &query, Reply<GroupPage> reply)
{
    QPointer<AdminExamManagerService> self(this);
    // The extra is computed at call time and is the groupBy name itself; an empty groupBy files
    // under a key without an extra.
    const std::optional<QString> extra = query.groupBy.isEmpty() ? std::nullopt : std::optional(query.groupBy);
    later([self, query, extra, reply = std::move(reply)] {
        if (!self || self->_disposed)
            return answer(reply, failure<GroupPage>(text(u"consoleClosed"_s)));
        // A grouped batch holds one page; asking for a later one would replace
        // the groups with an empty page.
        const qint64 page = query.page.value_or(1);
        self->publishStatus(ResponseStatus::LOADING, std::optional<QString>());
        const ExamManagerState &state = self->_state;
        const std::optional<qint64> examId = state.selectedExam ? state.selectedExam->id : std::nullopt;
        // Only a selected exam is required here; the student falls back to the selected user and
        // may be absent.
        if (!examId || !self->_wiring.repository) {
            const QString error = text(u"noExam"_s);
            self->publishStatus(ResponseStatus::ERROR, error);
            return answer(reply, failure<GroupPage>(error));
        }
        const std::optional<qint64> studentId = query.studentId
                                                    ? query.studentId
                                                    : (state.selectedUser ? state.selectedUser->id : std::nullopt);
        const QString key = ExamManagerState::formatBatchKey(studentId, examId, state.listStatus, extra);
        self->_wiring.repository->getGroupedExamReports(
            *examId, query.groupBy, page, pageSize, studentId,
            [self, key, page, reply](const Result<GroupPage> &result) {
                if (self && !self->_disposed) {
                    if (result.isLeft()) {
                        self->publishFailure(key, result.left());
                    } else {
                        QList<FetchItemsEntity<GroupReportModel>> pages = self->_state.groupReports;
                        // Every held page of this batch is dropped, not only on page 1, so a
                        // grouped batch keeps just the latest page.
                        pages.removeIf([&key](const auto &held) { return held.batchId == key; });
                        const GroupPage &loaded = result.right();
                        FetchItemsEntityExtension::addReportPage(pages, int(page), key,
                                                                 loaded.data.value_or(QList<GroupReportModel>()),
                                                                 int(loaded.total.value_or(0)));
                        QMap<QString, QString> failures = self->_state.loadFailures;
                        failures.remove(key);
                        self->publish(self->_state.copyWith({.groupReports = std::move(pages),
                                                             .status = ResponseStatus::SUCCESS,
                                                             .loadFailures = std::move(failures)}));
                    }
                }
                answer(reply, result);
            });
    });
}

QList<FetchItemsEntity<GroupReportModel>>
AdminExamManagerService::acknowledgedInGroups(const QList<FetchItemsEntity<GroupReportModel>> &pages,
                                              const ReportModel &updated)
{
    // Builds new pages instead of editing in place. Each group is taken by value so that its
    // report list can change. For example, a group with count 3 that holds the report goes to 2, a
    // group with count 1 stays at 1, and a group holding the report twice still loses only one.
    QList<FetchItemsEntity<GroupReportModel>> result;
    result.reserve(pages.size());
    for (const auto &page : pages) {
        QList<GroupReportModel> groups;
        groups.reserve(page.items.size());
        for (GroupReportModel group : page.items) {
            bool held = false;
            for (ReportModel &report : group.reports) {
                if (report.id == updated.id) {
                    report = updated;
                    held = true;
                }
            }
            if (held)
                group.count = std::max<qint64>(1, group.count - 1);
            groups.append(std::move(group));
        }
        result.append(page.copyWith(std::move(groups)));
    }
    return result;
}

void AdminExamManagerService::acknowledgeReport(const QString &reportId, Reply<ReportModel> reply)
{
    // Not deferred: LOADING is published at once and the repository is called directly.
    publishStatus(ResponseStatus::LOADING);
    if (!_wiring.repository) {
        const QString error = text(u"consoleClosed"_s);
        publishStatus(ResponseStatus::ERROR, error);
        return answer(reply, failure<ReportModel>(error));
    }
    QPointer<AdminExamManagerService> self(this);
    _wiring.repository->acknowledgeReport(
        reportId, [self, reportId, reply = std::move(reply)](const Result<ReportModel> &result) {
            if (self && !self->_disposed) {
                if (result.isLeft()) {
                    self->publishStatus(ResponseStatus::ERROR, result.left());
                    const std::optional<qint64> selected = self->_state.selectedUser ? self->_state.selectedUser->id
                                                                                     : std::nullopt;
                    if (selected)
                        self->reloadExaminee(selected, {});
                } else {
                    const ReportModel &updated = result.right();
                    // The report is replaced by id in the user report pages and in every group
                    // that holds it; loadFailures is left as it is.
                    self->publish(self->_state.copyWith(
                        {.userReports = FetchItemsEntityExtension::update(self->_state.userReports, reportId, updated),
                         .groupReports = acknowledgedInGroups(self->_state.groupReports, updated),
                         .status = ResponseStatus::SUCCESS}));
                }
            }
            answer(reply, result);
        });
}

void AdminExamManagerService::sendExpulsionWarning(ActionType action, const QString &message, SeverityLevel severity,
                                                   Reply<SendExpulsionWarningResponseModel> reply)
{
    using Answer = SendExpulsionWarningResponseModel;
    publishStatus(ResponseStatus::LOADING);
    // Needs both a selected exam and a selected examinee. It sends a CHEATING violation with the
    // given action, severity and message, and publishes only status, so the lists stay as they
    // are.
    const std::optional<qint64> examId = _state.selectedExam ? _state.selectedExam->id : std::nullopt;
    const std::optional<qint64> userId = _state.selectedUser ? _state.selectedUser->id : std::nullopt;
    if (!examId || !userId || !_wiring.repository) {
        const QString error = text(u"noExamOrUser"_s);
        publishStatus(ResponseStatus::ERROR, error);
        return answer(reply, failure<Answer>(error));
    }
    // The reason and evidence are the service's fixed placeholders: the
    // console has no fields for them.
    const SendExpulsionWarningDto warning{
        *examId, *userId, action, ViolationType::CHEATING, severity, message, u"دلیل اخراج"_s, u"شواهد"_s, 0, {}};
    QPointer<AdminExamManagerService> self(this);
    _wiring.repository->sendExpulsionWarning(warning, [self, reply = std::move(reply)](const Result<Answer> &result) {
        // After disposal no status is published, yet the reply is still answered.
        if (self && !self->_disposed)
            self->publishStatus(result.isLeft() ? ResponseStatus::ERROR : ResponseStatus::SUCCESS);
        answer(reply, result);
    });
}

} // namespace exam

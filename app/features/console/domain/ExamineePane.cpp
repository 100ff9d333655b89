/*
 * Presents the selected examinee's details from two providers: the console service's grouped
 * reports and alert pages, and the user provider's face records. A change in either rebuilds
 * everything through refresh: the face tiles, the step flags from the type groups, the score from
 * the severity groups, the load errors and the alert rows. The proctor's actions are forwarded to
 * the console service. Failures of acknowledging, warning or expelling come back as actionFailed
 * with a translated label.
 */
#include "features/console/domain/ExamineePane.h"

#include "core/localization/Translator.h"
#include "features/console/domain/AdminExamManagerService.h"
#include "features/console/domain/AlertEvidence.h"
#include "features/console/domain/SecurityScore.h"
#include "features/user/domain/UserProvider.h"
#include "shared/widgets/BlurHash.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// The alert batch's extra. hasMore, reportfetch and loadFailure use it, and the page request
// passes the same alert severities, so they all address one batch.
std::optional<QString> severityExtra()
{
    return ExamManagerState::severityExtra(AdminExamManagerService::alertSeverities());
}

} // namespace

ExamineePane::ExamineePane(const Wiring &wiring, QObject *parent)
    : Notifier(parent)
    , _faces([](const FacePictureRow &row) { return row.key; }, this)
    , _alerts([](const AlertRow &row) { return row.key; }, this)
{
    if (wiring.console)
        _console = wiring.console([this] { refresh(); });
    if (wiring.users)
        _users = wiring.users([this] { onUsersChanged(); });
    refresh();
}

void ExamineePane::onDispose()
{
    _users.release();
    _console.release();
}

AdminExamManagerService *ExamineePane::console() const
{
    return _console.get<AdminExamManagerService>();
}

UserProvider *ExamineePane::users() const
{
    return _users.get<UserProvider>();
}

// The three step lists run parallel, one entry per step in step order.
QList<bool> ExamineePane::stepsTicked() const
{
    QList<bool> shown;
    for (const PreExamProgress::Step &step : _progress.steps)
        shown.append(step.ticked);
    return shown;
}

QList<bool> ExamineePane::stepsFailed() const
{
    QList<bool> shown;
    for (const PreExamProgress::Step &step : _progress.steps)
        shown.append(step.failed);
    return shown;
}

QList<bool> ExamineePane::connectorsLit() const
{
    QList<bool> shown;
    for (const PreExamProgress::Step &step : _progress.steps)
        shown.append(step.connectorLit);
    return shown;
}

bool ExamineePane::loadingMore() const
{
    const AdminExamManagerService *c = console();
    return c && c->state().status == ResponseStatus::LOADING_MORE;
}

void ExamineePane::open()
{
    if (AdminExamManagerService *c = console())
        c->showSelection();
}

void ExamineePane::retry()
{
    if (AdminExamManagerService *c = console())
        c->reloadSelection();
}

void ExamineePane::loadMoreAlerts()
{
    AdminExamManagerService *c = console();
    // Skipped while a page is already loading, so the same next page is not asked for twice, and
    // once the batch has no more.
    if (!c || c->state().status == ResponseStatus::LOADING_MORE || !c->state().hasMore(severityExtra()))
        return;
    c->getReports({std::nullopt, std::nullopt, AdminExamManagerService::alertSeverities(), std::nullopt});
}

void ExamineePane::acknowledge(const QString &reportId)
{
    AdminExamManagerService *c = console();
    if (!c)
        return;
    QPointer<ExamineePane> self(this);
    c->acknowledgeReport(reportId, [self](const Result<ReportModel> &result) {
        // Only a failure is reported; a success emits nothing here, and the callback does nothing
        // once the pane is gone.
        if (self && result.isLeft())
            emit self->actionFailed(Translator::instance().t(u"console.acknowledgeFailed"_s), result.left());
    });
}

void ExamineePane::expel()
{
    qDebug() << "pressed";
    // An expulsion goes as high severity and a warning as medium; each names its own failure label
    // key.
    sendAction(ActionType::EXPULSION, u"متن پیام اخراج"_s, SeverityLevel::HIGH, u"console.expelFailed"_s);
}

void ExamineePane::warn()
{
    qDebug() << "pressed";
    sendAction(ActionType::WARNING, u"متن پیام هشدار"_s, SeverityLevel::MEDIUM, u"console.warnFailed"_s);
}

void ExamineePane::sendAction(ActionType action, const QString &message, SeverityLevel severity,
                              const QString &failedKey)
{
    AdminExamManagerService *c = console();
    if (!c)
        return;
    QPointer<ExamineePane> self(this);
    // failedKey is captured by value, since the reference parameter would not outlive sendAction.
    c->sendExpulsionWarning(action, message, severity,
                            [self, failedKey](const Result<SendExpulsionWarningResponseModel> &result) {
                                if (self && result.isLeft())
                                    emit self->actionFailed(Translator::instance().t(failedKey), result.left());
                            });
}

void ExamineePane::onUsersChanged()
{
    // A new selection's loads are the console's own.
    refresh();
}

QList<FacePictureRow> ExamineePane::facePictures(const QList<FaceEmbeddingModel> &records)
{
    QList<FacePictureRow> rows;
    const auto add = [&rows](const QString &kind, int index, const std::optional<AttachmentModel> &picture) {
        FacePictureRow row;
        // Keys are unique by kind and position: two records give image-0, image-1, crop-0, crop-1.
        // A missing picture or picture id leaves attachmentId empty; a missing or empty blur hash
        // falls back to the default.
        row.key = u"%1-%2"_s.arg(kind).arg(index);
        if (picture && picture->id)
            row.attachmentId = QString::number(*picture->id);
        row.blurHash = picture && picture->blurhash && !picture->blurhash->isEmpty() ? *picture->blurhash
                                                                                     : BlurHash::defaultBlurHash();
        rows.append(row);
    };
    for (int i = 0; i < records.size(); ++i)
        add(u"image"_s, i, records.at(i).image);
    for (int i = 0; i < records.size(); ++i)
        add(u"crop"_s, i, records.at(i).cropImage);
    return rows;
}

AlertRow ExamineePane::alertRow(const ReportModel &report)
{
    AlertRow row;
    // A report without an id gets an empty key, which refresh then drops.
    row.key = report.id.value_or(QString());
    if (report.type)
        row.title = Translator::instance().t(u"console.reportTypes."_s + enumName(*report.type));
    row.details = report.details.value_or(QString());
    row.severity = report.severity ? enumName(*report.severity) : QString();
    row.acknowledged = report.acknowledged.value_or(false);
    row.count = int(report.count.value_or(0));
    const AlertEvidence evidence = AlertEvidence::from(report.evidence);
    row.pictureIds = evidence.pictureIds;
    row.videoIds = evidence.videoIds;
    row.hasVideoList = evidence.hasVideoList;
    return row;
}

void ExamineePane::refresh()
{
    const UserProvider *u = users();
    // No user provider or no face records empties the face list.
    _faces.setItems(u && u->state().userFaceEmbedding ? facePictures(*u->state().userFaceEmbedding)
                                                      : QList<FacePictureRow>());
    const AdminExamManagerService *c = console();
    // Without the console the steps, score, errors and alerts keep their last values; only the
    // faces change.
    if (c) {
        const ExamManagerState &state = c->state();
        _progress = PreExamProgress::fromTypeGroups(state.groupfetch(ExamManagerState::byType));
        _score = SecurityScore::fromSeverityGroups(state.groupfetch(ExamManagerState::bySeverity));
        _alertsError = state.loadFailure(severityExtra());
        // The type batch's failure is shown first, and the severity batch's failure only when the
        // type batch loaded.
        _groupsError = state.loadFailure(ExamManagerState::byType);
        if (_groupsError.isEmpty())
            _groupsError = state.loadFailure(ExamManagerState::bySeverity);
        QList<AlertRow> rows;
        QSet<QString> seen;
        // All cached pages of the alert batch, in page order.
        for (const ReportModel &report : state.reportfetch(severityExtra())) {
            AlertRow row = alertRow(report);
            // Keys must stay unique for the list; a report without an id
            // or repeated across pages is shown once.
            if (row.key.isEmpty() || seen.contains(row.key))
                continue;
            seen.insert(row.key);
            rows.append(std::move(row));
        }
        _alerts.setItems(rows);
    }
    // Emitted even without the console, since the faces may have changed.
    emit stateChanged();
}

} // namespace exam

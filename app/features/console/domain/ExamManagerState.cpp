/*
 * Builds the batch keys under which report pages, group pages and load failures are filed, and
 * reads the current batch of each through FetchItemsEntityExtension. It also gives the state value
 * its copy-with, text and hash helpers. Each reader builds its key from the selected exam, the
 * selected user unless a student is given, the list status and an optional extra tag. Reading and
 * loading therefore meet only when both build the same key.
 */
#include "features/console/domain/ExamManagerState.h"

#include "core/models/FetchItemsEntityExtension.h"

#include <QHashFunctions>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

QString idText(const std::optional<qint64> &id)
{
    // A missing id reads as "null", so the key of a batch without a student begins with "null-".
    return id ? QString::number(*id) : u"null"_s;
}

template<typename T, typename Describe>
QString pagesText(const QList<FetchItemsEntity<T>> &pages, const QString &typeName, Describe describe)
{
    QStringList texts;
    for (const auto &page : pages)
        texts.append(page.toString(typeName, describe));
    return u"["_s + texts.join(u", "_s) + u"]"_s;
}

template<typename T>
QString optionalText(const std::optional<T> &value)
{
    return value ? value->toString() : u"null"_s;
}

size_t reportHash(const ReportModel &report, size_t seed)
{
    // Only a report's id, acknowledged flag and count enter its hash.
    return qHashMulti(seed, report.id.value_or(QString()), report.acknowledged.value_or(false),
                      report.count.value_or(0));
}

} // namespace

QString ExamManagerState::severityExtra(const QList<ReportSeverity> &severities)
{
    QStringList names;
    for (ReportSeverity severity : severities)
        names.append(enumName(severity));
    // Joins the names with commas in the given order, so the same severities in another order give
    // another key.
    return names.join(u',');
}

QString ExamManagerState::formatBatchKey(std::optional<qint64> studentId, std::optional<qint64> examId,
                                         ReportListStatus listStatus, const std::optional<QString> &extra)
{
    // For example, student 12 and exam 3 give "12-3-" followed by listStatus's enum name; an
    // extra, when present, follows after one more "-".
    QString key = idText(studentId) + u'-' + idText(examId) + u'-' + enumName(listStatus);
    if (extra)
        key += u'-' + *extra;
    return key;
}

QString ExamManagerState::batchKey(const std::optional<QString> &extra, std::optional<qint64> studentId) const
{
    // A given student overrides the selected user, while the exam always comes from selectedExam.
    const std::optional<qint64> student = studentId ? studentId : (selectedUser ? selectedUser->id : std::nullopt);
    return formatBatchKey(student, selectedExam ? selectedExam->id : std::nullopt, listStatus, extra);
}

QList<ReportModel> ExamManagerState::reportfetch(const std::optional<QString> &additional,
                                                 std::optional<qint64> selectedCUser) const
{
    return FetchItemsEntityExtension::fetch(userReports, batchKey(additional, selectedCUser));
}

int ExamManagerState::reportpage(const std::optional<QString> &extra, std::optional<qint64> studentId) const
{
    return FetchItemsEntityExtension::page(userReports, batchKey(extra, studentId));
}

bool ExamManagerState::hasMore(const std::optional<QString> &extra) const
{
    // hasMore, groupfetch and loadFailure take no student, so they always read the selected user's
    // batch.
    return FetchItemsEntityExtension::hasMore(userReports, batchKey(extra));
}

QList<GroupReportModel> ExamManagerState::groupfetch(const std::optional<QString> &extra) const
{
    return FetchItemsEntityExtension::fetch(groupReports, batchKey(extra));
}

QString ExamManagerState::loadFailure(const std::optional<QString> &extra) const
{
    // A key with no failure filed gives an empty string.
    return loadFailures.value(batchKey(extra));
}

int ExamManagerState::groupPage(const std::optional<QString> &extra, std::optional<qint64> studentId) const
{
    return FetchItemsEntityExtension::page(groupReports, batchKey(extra, studentId));
}

ExamManagerState ExamManagerState::copyWith(Changes changes) const
{
    // A change applies only when its optional is engaged. To clear an optional field, pass an
    // engaged empty value.
    ExamManagerState next = *this;
    if (changes.userReports)
        next.userReports = std::move(*changes.userReports);
    if (changes.groupReports)
        next.groupReports = std::move(*changes.groupReports);
    if (changes.selectedUser)
        next.selectedUser = std::move(*changes.selectedUser);
    if (changes.selectedExam)
        next.selectedExam = std::move(*changes.selectedExam);
    if (changes.status)
        next.status = *changes.status;
    if (changes.listStatus)
        next.listStatus = *changes.listStatus;
    if (changes.error)
        next.error = std::move(*changes.error);
    if (changes.loadFailures)
        next.loadFailures = std::move(*changes.loadFailures);
    return next;
}

QString ExamManagerState::toString() const
{
    const QString reports = pagesText(userReports, u"ReportModel"_s,
                                      [](const ReportModel &report) { return report.toString(); });
    const QString groups = pagesText(groupReports, u"GroupReportModel"_s,
                                     [](const GroupReportModel &group) { return group.toString(); });
    QStringList failures;
    for (auto failure = loadFailures.cbegin(); failure != loadFailures.cend(); ++failure)
        failures.append(failure.key() + u": "_s + failure.value());
    // Missing optionals print as null, and each failure prints as key: text.
    return u"ExamManagerState(userReports: %1, groupReports: %2, selectedUser: %3, selectedExam: %4, "
           u"loadFailures: {%5}, status: %6, listStatus: %7, error: %8)"_s.arg(
               reports, groups, optionalText(selectedUser), optionalText(selectedExam), failures.join(u", "_s),
               enumText(status), enumText(listStatus), error.value_or(u"null"_s));
}

size_t qHash(const ExamManagerState &state, size_t seed)
{
    // Consistent with equality: users compare (and hash) by id.
    for (const auto &page : state.userReports) {
        // Each page adds its batch id, page and total, then each of its items. A selected user
        // adds only its id, or -1 without one; no selected user adds -2. The exam uses its own
        // qHash, or 0 when absent. has_value keeps a null error distinct from an empty one.
        seed = qHashMulti(seed, page.batchId, page.page, page.total);
        for (const ReportModel &report : page.items)
            seed = reportHash(report, seed);
    }
    for (const auto &page : state.groupReports) {
        seed = qHashMulti(seed, page.batchId, page.page, page.total);
        for (const GroupReportModel &group : page.items)
            seed = qHashMulti(seed, group.key, group.label, group.count);
    }
    seed = qHashMulti(seed, state.selectedUser ? state.selectedUser->id.value_or(-1) : -2);
    seed = state.selectedExam ? qHash(*state.selectedExam, seed) : qHashMulti(seed, 0);
    for (auto failure = state.loadFailures.cbegin(); failure != state.loadFailures.cend(); ++failure)
        seed = qHashMulti(seed, failure.key(), failure.value());
    return qHashMulti(seed, int(state.status), int(state.listStatus), state.error.value_or(QString()),
                      state.error.has_value());
}

} // namespace exam

#pragma once

#include "core/enums/ReportSeverity.h"
#include "core/enums/ResponseStatus.h"
#include "core/models/FetchItemsEntity.h"
#include "features/console/domain/ReportListStatus.h"
#include "features/environment/data/GroupReportModel.h"
#include "features/environment/data/ReportModel.h"
#include "features/exam/data/ExamModel.h"
#include "features/user/data/models/UserModel.h"

#include <QMap>

#include <optional>

namespace exam {

// What the proctor console holds: the cached report pages of every batch it
// loaded (each page filed under its batch key), the grouped reports, the
// examinee and exam it works on, the status of the last operation, and the
// batches whose last load failed.
struct ExamManagerState
{
    QList<FetchItemsEntity<ReportModel>> userReports;
    QList<FetchItemsEntity<GroupReportModel>> groupReports;
    std::optional<UserModel> selectedUser;
    std::optional<ExamModel> selectedExam;
    ResponseStatus status = ResponseStatus::INIT;
    ReportListStatus listStatus = ReportListStatus::NORMAL;
    std::optional<QString> error;
    // Batch key to the failure text of that batch's last load; a batch leaves
    // it when a load of it succeeds. The status above belongs to whichever
    // load ended last, so it cannot tell which list is missing.
    QMap<QString, QString> loadFailures;

    // The extra texts of the batches the console uses.
    static QString severityExtra(const QList<ReportSeverity> &severities);
    static inline const QString byType = QStringLiteral("type");
    static inline const QString bySeverity = QStringLiteral("severity");

    // "<student>-<exam>-<list status>[-<extra>]"; a missing id reads "null".
    static QString formatBatchKey(std::optional<qint64> studentId, std::optional<qint64> examId,
                                  ReportListStatus listStatus, const std::optional<QString> &extra);
    // "<student>-<exam>-NORMAL[-<extra>]": the student is the given one or
    // the selected examinee, the exam the selected one; a missing id reads
    // "null".
    QString batchKey(const std::optional<QString> &extra = std::nullopt,
                     std::optional<qint64> studentId = std::nullopt) const;
    // Every report of the batch, page after page.
    QList<ReportModel> reportfetch(const std::optional<QString> &additional = std::nullopt,
                                   std::optional<qint64> selectedCUser = std::nullopt) const;
    // The number of report pages held for the batch.
    int reportpage(const std::optional<QString> &extra = std::nullopt,
                   std::optional<qint64> studentId = std::nullopt) const;
    // Whether the selected examinee's batch may have more report pages.
    bool hasMore(const std::optional<QString> &extra = std::nullopt) const;
    // Every group of the selected examinee's grouped batch.
    QList<GroupReportModel> groupfetch(const std::optional<QString> &extra = std::nullopt) const;
    // Why the selected examinee's batch did not load; empty when it did.
    QString loadFailure(const std::optional<QString> &extra = std::nullopt) const;
    int groupPage(const std::optional<QString> &extra = std::nullopt,
                  std::optional<qint64> studentId = std::nullopt) const;

    struct Changes
    {
        std::optional<QList<FetchItemsEntity<ReportModel>>> userReports;
        std::optional<QList<FetchItemsEntity<GroupReportModel>>> groupReports;
        std::optional<std::optional<UserModel>> selectedUser;
        std::optional<std::optional<ExamModel>> selectedExam;
        std::optional<ResponseStatus> status;
        std::optional<ReportListStatus> listStatus;
        std::optional<std::optional<QString>> error;
        std::optional<QMap<QString, QString>> loadFailures;
    };
    ExamManagerState copyWith(Changes changes) const;

    // "ExamManagerState(userReports: [...], groupReports: [...], ...)".
    QString toString() const;
    bool operator==(const ExamManagerState &) const = default;
};

size_t qHash(const ExamManagerState &state, size_t seed = 0);

} // namespace exam

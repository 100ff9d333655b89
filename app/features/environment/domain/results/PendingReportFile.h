#pragma once

#include "features/environment/domain/results/PendingReport.h"

#include <QList>
#include <QString>

namespace exam {

// The reports one user still owes the service, in one file of that user's
// folder. Every change replaces the file whole through a temporary file, so
// a client stopped in the middle of a write leaves the previous list.
class PendingReportFile
{
public:
    static inline const QString fileName = QStringLiteral("pending-reports.json");
    // Beside it, in the same form: the reports the service refused for good,
    // kept so that none is lost, and never sent again.
    static inline const QString refusedFileName = QStringLiteral("refused-reports.json");

    // The file of `userId` under `root` (the application's data folder).
    static PendingReportFile forUser(const QString &root, qint64 userId);
    explicit PendingReportFile(QString path);

    const QString &path() const { return _path; }
    // The file of refused reports in this file's folder.
    PendingReportFile refusedBeside() const;
    // What the file holds; an absent or unreadable file holds nothing.
    QList<PendingReport> load() const;
    // False when the list could not be written; the file keeps what it had.
    bool save(const QList<PendingReport> &reports) const;
    bool append(const PendingReport &report) const;
    // As append(), unless a report of the same key is there already.
    bool appendOnce(const PendingReport &report) const;
    // Takes the report of `key` out, if it is there.
    bool remove(const QString &key) const;

private:
    QString _path;
};

} // namespace exam

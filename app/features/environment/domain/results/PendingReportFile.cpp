/*
 * Keeps one user's pending reports as a compact JSON array in one file, with the refused-report
 * file in the same folder. append, appendOnce and remove each work the same way: they load the
 * whole list, change it in memory and save it back whole. Because save writes through QSaveFile, a
 * failed write leaves the earlier file as it was.
 */
#include "features/environment/domain/results/PendingReportFile.h"

#include "core/logging/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace exam {

// For example, root "/data" and user 42 give "/data/users/42/pending-reports.json".
PendingReportFile PendingReportFile::forUser(const QString &root, qint64 userId)
{
    // The id is a number, so the folder stays inside the root.
    return PendingReportFile(QDir(root).filePath(u"users/%1/"_s.arg(userId) + fileName));
}

PendingReportFile::PendingReportFile(QString path)
    : _path(std::move(path))
{
}

PendingReportFile PendingReportFile::refusedBeside() const
{
    return PendingReportFile(QFileInfo(_path).dir().filePath(refusedFileName));
}

QList<PendingReport> PendingReportFile::load() const
{
    QFile file(_path);
    // A missing file and a file that cannot be opened both give an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<PendingReport> reports;
    // Content that does not parse gives an empty array. Entries that fromJson rejects are dropped
    // without notice, and the next save writes the list without them.
    const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue entry : entries) {
        if (std::optional<PendingReport> report = PendingReport::fromJson(entry.toObject()))
            reports.append(*report);
    }
    return reports;
}

bool PendingReportFile::save(const QList<PendingReport> &reports) const
{
    QJsonArray entries;
    for (const PendingReport &report : reports)
        entries.append(report.toJson());
    // The user's folder is created on the first save if it does not exist yet.
    if (!QDir().mkpath(QFileInfo(_path).absolutePath())) {
        logger().warning(u"Pending reports"_s, u"cannot make the folder of "_s + _path);
        return false;
    }
    QSaveFile file(_path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure at
    // any of the three steps leaves the previous file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(entries).toJson(QJsonDocument::Compact)) < 0
        || !file.commit()) {
        logger().warning(u"Pending reports"_s, u"cannot write "_s + _path + u": "_s + file.errorString());
        return false;
    }
    return true;
}

bool PendingReportFile::append(const PendingReport &report) const
{
    QList<PendingReport> reports = load();
    reports.append(report);
    return save(reports);
}

bool PendingReportFile::appendOnce(const PendingReport &report) const
{
    QList<PendingReport> reports = load();
    // Returning true when the key is already there means calling this twice with the same report
    // stores only one copy.
    if (std::any_of(reports.cbegin(), reports.cend(),
                    [&report](const PendingReport &r) { return r.key == report.key; }))
        return true;
    reports.append(report);
    return save(reports);
}

bool PendingReportFile::remove(const QString &key) const
{
    QList<PendingReport> reports = load();
    const qsizetype removed = reports.removeIf([&key](const PendingReport &r) { return r.key == key; });
    // When no report had the key, nothing is written and the call still succeeds.
    return removed == 0 || save(reports);
}

} // namespace exam

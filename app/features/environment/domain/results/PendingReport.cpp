/*
 * Converts a pending report to and from the JSON object the pending-report file stores. toJson
 * always writes the key, the details and the wire names of severity and type, and writes examId
 * and metadata only when they are present. fromJson rejects an object that has no key, names an
 * unknown severity or type, or carries metadata that is not a list of string-keyed pairs, so
 * PendingReportFile::load() skips that object.
 */
#include "features/environment/domain/results/PendingReport.h"

#include "core/enums/EnumText.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// Each entry becomes a two-element array and the entries keep their order, e.g. (a,1),(b,2) gives
// [["a",1],["b",2]].
QJsonArray metadataToJson(const JsonEntries &entries)
{
    QJsonArray pairs;
    for (const auto &[key, value] : entries)
        pairs.append(QJsonArray{key, value});
    return pairs;
}

// A single bad entry rejects the whole metadata, not just that entry. An entry that is not an
// array reads as an empty array, fails the size test and is rejected. An empty array gives empty
// entries.
std::optional<JsonEntries> metadataFromJson(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    JsonEntries entries;
    for (const QJsonValue pair : value.toArray()) {
        const QJsonArray keyAndValue = pair.toArray();
        if (keyAndValue.size() != 2 || !keyAndValue.at(0).isString())
            return std::nullopt;
        entries.append({keyAndValue.at(0).toString(), keyAndValue.at(1)});
    }
    return entries;
}

} // namespace

QJsonObject PendingReport::toJson() const
{
    QJsonObject json{{u"key"_s, key},
                     {u"details"_s, report.details},
                     {u"severity"_s, enumWire(report.severity)},
                     {u"type"_s, enumWire(report.type)}};
    if (report.examId)
        json.insert(u"examId"_s, *report.examId);
    if (report.metadata)
        json.insert(u"metadata"_s, metadataToJson(*report.metadata));
    return json;
}

std::optional<PendingReport> PendingReport::fromJson(const QJsonObject &json)
{
    const auto severity = enumFromWire<ReportSeverity>(json.value(u"severity"_s).toString());
    const auto type = enumFromWire<ReportType>(json.value(u"type"_s).toString());
    const QString key = json.value(u"key"_s).toString();
    // An empty key counts as missing, because remove() and appendOnce() find reports by key.
    if (key.isEmpty() || severity.isLeft() || type.isLeft())
        return std::nullopt;
    PendingReport pending{key, {}};
    pending.report.details = json.value(u"details"_s).toString();
    pending.report.severity = severity.right();
    pending.report.type = type.right();
    // Only a JSON number sets the exam id, with the double truncated to qint64. Any other value
    // leaves the id absent instead of failing.
    if (json.value(u"examId"_s).isDouble())
        pending.report.examId = qint64(json.value(u"examId"_s).toDouble());
    // Absent metadata leaves the field empty, but metadata that is present and malformed rejects
    // the report.
    if (json.contains(u"metadata"_s)) {
        pending.report.metadata = metadataFromJson(json.value(u"metadata"_s));
        if (!pending.report.metadata)
            return std::nullopt;
    }
    return pending;
}

} // namespace exam

/*
 * Builds each exam-session device report through one shared constructor: a details text looked up
 * by key through the translator at call time, optional JSON metadata, a fixed severity and a
 * report type, with the DTO's first field left as nullopt.
 */
#include "features/environment/domain/ReportHelper.h"

#include "core/localization/Translator.h"

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// Metadata of {"studentId": null}; the entered, paused, resumed and completed reports start from
// it, while the started and voice reports carry no metadata.
JsonEntries studentOnly()
{
    return JsonEntries{{u"studentId"_s, QJsonValue(QJsonValue::Null)}};
}

QString translated(const QString &key)
{
    return Translator::instance().t(key);
}

} // namespace

CreateDeviceReportDto ReportHelper::createDeviceReport(const QString &details, std::optional<JsonEntries> metadata,
                                                       ReportSeverity severity, ReportType type)
{
    return CreateDeviceReportDto{std::nullopt, details, severity, type, std::move(metadata)};
}

CreateDeviceReportDto ReportHelper::createExamEnteredReport()
{
    return createDeviceReport(translated(u"report_student_entered_exam"_s), studentOnly(), ReportSeverity::LOW,
                              ReportType::EXAM_ENTERED);
}

CreateDeviceReportDto ReportHelper::createExamStartedReport()
{
    return createDeviceReport(translated(u"report_student_started_exam"_s), std::nullopt, ReportSeverity::LOW,
                              ReportType::EXAM_STARTED);
}

CreateDeviceReportDto ReportHelper::createExamPausedReport()
{
    // Pausing is the only lifecycle report marked HIGH; resuming is MEDIUM.
    return createDeviceReport(translated(u"report_student_paused_exam"_s), studentOnly(), ReportSeverity::HIGH,
                              ReportType::EXAM_PAUSED);
}

CreateDeviceReportDto ReportHelper::createExamResumedReport()
{
    return createDeviceReport(translated(u"report_student_resumed_exam"_s), studentOnly(), ReportSeverity::MEDIUM,
                              ReportType::EXAM_RESUMED);
}

CreateDeviceReportDto ReportHelper::createExamCompletedReport(const JsonEntries &extra)
{
    JsonEntries metadata = studentOnly();
    // Extras are set one by one on the base, so {"score": 9} gives {"studentId": null, "score":
    // 9}.
    for (const auto &[key, value] : extra)
        setEntry(metadata, key, value);
    return createDeviceReport(translated(u"report_student_completed_exam"_s), std::move(metadata), ReportSeverity::LOW,
                              ReportType::EXAM_COMPLETED);
}

CreateDeviceReportDto ReportHelper::createVoiceDetection()
{
    // The details text is a fixed literal, not a translation key, so it skips the translator.
    return createDeviceReport(u"آزمون دهنده در حال صحبت است"_s, std::nullopt, ReportSeverity::HIGH,
                              ReportType::ROOM_TOO_NOISY);
}

} // namespace exam

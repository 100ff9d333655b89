#pragma once

#include "features/environment/data/CreateDeviceReportDto.h"

namespace exam {

// Builds the device reports of an exam session. The details are translated
// when the report is made, in the language of that moment.
class ReportHelper
{
public:
    ReportHelper() = delete;

    static CreateDeviceReportDto createDeviceReport(const QString &details, std::optional<JsonEntries> metadata,
                                                    ReportSeverity severity, ReportType type);

    static CreateDeviceReportDto createExamEnteredReport();
    static CreateDeviceReportDto createExamStartedReport();
    static CreateDeviceReportDto createExamPausedReport();
    static CreateDeviceReportDto createExamResumedReport();
    // {"studentId": null} followed by the extra entries in their order; an
    // extra "studentId" replaces the null.
    static CreateDeviceReportDto createExamCompletedReport(const JsonEntries &extra = {});
    // The same Persian text in every language.
    static CreateDeviceReportDto createVoiceDetection();
};

} // namespace exam

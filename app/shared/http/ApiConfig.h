#pragma once

#include <QUrl>

namespace exam {

// Where the exam service lives. The environment variable wins over the
// setting, so that a run script or a test can point the client elsewhere
// without touching the user's settings.
class ApiConfig
{
public:
    static inline const char *environmentVariable = "EXAM_API_BASE_URL";
    static inline const QString settingKey = QStringLiteral("api/baseUrl");

    // Always ends with a slash; empty when neither source names a URL.
    static QUrl baseUrl();
};

} // namespace exam

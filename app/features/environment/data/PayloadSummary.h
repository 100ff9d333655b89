#pragma once

#include <QJsonValue>
#include <QString>

namespace exam::environment {

// For log lines about a socket payload: its kind and size, never its
// content ("(object, 57 bytes)"), where the content is not to be logged (a
// payload that did not read as its record, or one that may carry a secret).
QString payloadSummary(const QJsonValue &payload);

// A socket payload as a log line writes it: compact JSON, "null" when
// absent.
QString payloadText(const QJsonValue &payload);

// A text that came from the server (an error message, a reading error that
// quotes a value), cut for a log line.
QString elidedForLog(const QString &text, qsizetype maxLength = 200);

} // namespace exam::environment

#pragma once

#include <QLoggingCategory>
#include <QString>

namespace exam {

Q_DECLARE_LOGGING_CATEGORY(lcExam)

// The process-wide logger: readable multi-line entries on the console at the
// error, warning, info and debug levels. Never pass it a token, a one-time code or a
// verification key.
class Logger
{
public:
    void error(const QString &message, const QString &detail = {}) const;
    void warning(const QString &message, const QString &detail = {}) const;
    void info(const QString &message, const QString &detail = {}) const;
    void debug(const QString &message, const QString &detail = {}) const;
};

// The shared instance, created on first use.
const Logger &logger();

} // namespace exam

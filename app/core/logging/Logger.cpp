/*
 * Writes messages to the "exam" logging category at four levels, each joining the message and an
 * optional detail into one unquoted entry.
 */
#include "core/logging/Logger.h"

namespace exam {

Q_LOGGING_CATEGORY(lcExam, "exam")

namespace {

QString entry(const QString &message, const QString &detail)
{
    if (detail.isEmpty())
        return message;
    // The detail goes on the following lines, indented two spaces: ("Failed", "a\nb") → "Failed\n
    // a\n  b".
    return message + QLatin1String("\n  ") + QString(detail).replace(QLatin1Char('\n'), QLatin1String("\n  "));
}

} // namespace

void Logger::error(const QString &message, const QString &detail) const
{
    qCCritical(lcExam).noquote() << entry(message, detail);
}

void Logger::warning(const QString &message, const QString &detail) const
{
    qCWarning(lcExam).noquote() << entry(message, detail);
}

void Logger::info(const QString &message, const QString &detail) const
{
    qCInfo(lcExam).noquote() << entry(message, detail);
}

void Logger::debug(const QString &message, const QString &detail) const
{
    qCDebug(lcExam).noquote() << entry(message, detail);
}

const Logger &logger()
{
    // A function-local static, so its initialization is thread-safe.
    static const Logger instance;
    return instance;
}

} // namespace exam

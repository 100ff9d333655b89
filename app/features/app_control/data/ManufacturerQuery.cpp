/*
 * Finds the computer maker's name: on Windows by running wmic through cmd.exe and falling back on
 * PowerShell, elsewhere by reading the DMI vendor and product files. Commands run as a blocking
 * QProcess under one deadline, and their output is decoded from UTF-16 or the local 8-bit encoding
 * before the maker line is picked out.
 */
#include "features/app_control/data/ManufacturerQuery.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace exam {

namespace {

// wmic writes UTF-16 when its output is not a console.
QString decodeOutput(const QByteArray &bytes)
{
    // Output counts as UTF-16 when it starts with the little-endian byte order mark or holds any
    // NUL byte; halving the size drops an odd trailing byte.
    if (bytes.startsWith("\xff\xfe") || (bytes.size() >= 2 && bytes.contains('\0')))
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2)
            .remove(QChar(0xfeff));
    return QString::fromLocal8Bit(bytes);
}

QString readTrimmed(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty string, which readDmi treats as unknown.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

} // namespace

ManufacturerQuery::Query ManufacturerQuery::platform()
{
#if defined(_WIN32)
    return [] {
        // SystemRoot locates the Windows folder; C:\Windows is used when the variable is unset.
        const QString system = qEnvironmentVariable("SystemRoot", QStringLiteral("C:\\Windows"))
                               + QStringLiteral("\\System32");
        return askWindows(&ManufacturerQuery::runCommand, system);
    };
#else
    return [] { return readDmi(QStringLiteral("/sys/class/dmi/id")); };
#endif
}

Result<QString> ManufacturerQuery::askWindows(const Runner &run, const QString &systemFolder)
{
    // Both programs by their full paths, started in the system folder: the
    // shell looks for "wmic" in its working folder first, and no program
    // planted in the client's folder may answer in their place.
    const auto ask = [&](const QString &program, const QStringList &arguments, bool headed) -> Result<QString> {
        // Each program gets the full kTimeLimitMs of its own, so the two together may take twice
        // that.
        Result<QString> output = run(program, arguments, kTimeLimitMs, systemFolder);
        if (output.isLeft())
            return output;
        const QString maker = manufacturerIn(output.right(), headed);
        // A run that succeeds but names no maker also counts as a failure, which lets PowerShell
        // be tried.
        if (maker.isEmpty())
            return failure<QString>(QStringLiteral("%1 named no manufacturer").arg(program));
        return success(maker);
    };
    Result<QString> wmic = ask(systemFolder + QStringLiteral("\\cmd.exe"),
                               {QStringLiteral("/c"), QStringLiteral("wmic"), QStringLiteral("computersystem"),
                                QStringLiteral("get"), QStringLiteral("manufacturer")},
                               true);
    // PowerShell runs only when wmic's attempt failed in some way.
    if (wmic.isRight())
        return wmic;
    Result<QString> powerShell = ask(systemFolder + QStringLiteral("\\WindowsPowerShell\\v1.0\\powershell.exe"),
                                     {QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"),
                                      QStringLiteral("-Command"),
                                      QStringLiteral("(Get-CimInstance Win32_ComputerSystem).Manufacturer")},
                                     false);
    if (powerShell.isRight())
        return powerShell;
    // Both reasons are kept, as in "wmic: <reason>; PowerShell: <reason>".
    return failure<QString>(QStringLiteral("wmic: %1; PowerShell: %2").arg(wmic.left(), powerShell.left()));
}

QString ManufacturerQuery::manufacturerIn(const QString &output, bool headed)
{
    // Without a heading to wait for, the first non-blank line is taken at once.
    bool headingSeen = !headed;
    for (const QString &line : output.split(u'\n')) {
        // Trimming also strips the carriage return left by Windows line ends after splitting on
        // '\n'.
        QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        // For "Manufacturer\r\n\r\nMaker\r\n" with headed true, the heading is seen first, the
        // blank line skipped, and "Maker" returned.
        if (headingSeen)
            return trimmed;
        // A first line other than the heading is not wmic's table.
        if (trimmed.compare(QLatin1String("Manufacturer"), Qt::CaseInsensitive) != 0)
            return {};
        headingSeen = true;
    }
    // Blank output, or a heading with nothing after it, gives an empty name.
    return {};
}

Result<QString> ManufacturerQuery::runCommand(const QString &program, const QStringList &arguments, int timeLimitMs,
                                              const QString &workingDirectory)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    // Standard input is the null device, so a program that reads input gets end of file instead of
    // waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    // One deadline covers both starting and finishing, so the whole run stays within timeLimitMs.
    const QDeadlineTimer deadline(timeLimitMs);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(static_cast<int>(deadline.remainingTime())))
        return failure<QString>(QStringLiteral("%1 could not be started: %2").arg(program, process.errorString()));
    if (!process.waitForFinished(static_cast<int>(deadline.remainingTime()))) {
        // A program still running at the deadline is killed and given up to one more second to
        // end.
        process.kill();
        process.waitForFinished(1000);
        return failure<QString>(QStringLiteral("%1 gave no answer within %2 ms").arg(program).arg(timeLimitMs));
    }
    // A crash or a non-zero exit code is a failure carrying the decoded standard error.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return failure<QString>(QStringLiteral("%1 failed with exit code %2: %3")
                                    .arg(program)
                                    .arg(process.exitCode())
                                    .arg(decodeOutput(process.readAllStandardError()).trimmed()));
    return success(decodeOutput(process.readAllStandardOutput()));
}

Result<QString> ManufacturerQuery::readDmi(const QString &dir)
{
    const QString vendor = readTrimmed(QDir(dir).filePath(QStringLiteral("sys_vendor")));
    const QString product = readTrimmed(QDir(dir).filePath(QStringLiteral("product_name")));
    if (vendor.isEmpty() && product.isEmpty())
        return failure<QString>(QStringLiteral("no manufacturer could be read from %1").arg(dir));
    // Joining then trimming drops the space when one name is missing: an empty vendor and product
    // "Box" give "Box".
    return success(QStringList{vendor, product}.join(u' ').trimmed());
}

} // namespace exam

#pragma once

#include "core/either/Either.h"

#include <QStringList>

#include <functional>

namespace exam {

// Asks the system who made the computer, the text a virtual machine gives
// itself away by. Every query blocks its thread: run it off the UI thread.
// A query that gets no answer fails; it never stands for "no virtual
// machine".
class ManufacturerQuery
{
public:
    using Query = std::function<Result<QString>()>;
    // Runs a program with fixed arguments and gives its standard output, as
    // runCommand does (the client's runner); tests script one instead.
    using Runner = std::function<Result<QString>(const QString &program, const QStringList &arguments, int timeLimitMs,
                                                 const QString &workingDirectory)>;

    // A hung command is abandoned after this long, so that the check goes
    // on; on Windows each of the two commands has this long.
    static constexpr int kTimeLimitMs = 10000;

    // The query of the system the client runs on: on Windows askWindows
    // with runCommand and the system folder; on Linux the firmware's vendor
    // and product names.
    static Query platform();

    // Windows' query: "wmic computersystem get manufacturer" through the
    // command shell of `systemFolder` (Windows' "System32"), started there;
    // when that cannot start, fails, runs out of time or names no maker
    // (Windows 11 no longer installs wmic), PowerShell's
    // "(Get-CimInstance Win32_ComputerSystem).Manufacturer". The maker's
    // name; a failure holding both reasons when neither named one.
    static Result<QString> askWindows(const Runner &run, const QString &systemFolder);

    // The maker's name in a command's output, trimmed: the first non-blank
    // line, or when `headed` (wmic's table) the first one after the column
    // heading "Manufacturer"; empty when there is none.
    static QString manufacturerIn(const QString &output, bool headed);

    // The standard output of a program run with these fixed arguments (no
    // shell parses them) in `workingDirectory` (the current one when empty);
    // a failure when it cannot start, fails, or runs longer than
    // `timeLimitMs`.
    static Result<QString> runCommand(const QString &program, const QStringList &arguments, int timeLimitMs,
                                      const QString &workingDirectory = {});

    // "<vendor> <product>" from the DMI files sys_vendor and product_name
    // in `dir`; a failure when neither can be read.
    static Result<QString> readDmi(const QString &dir);
};

} // namespace exam

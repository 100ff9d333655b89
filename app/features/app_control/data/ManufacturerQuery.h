#pragma once

#include "core/either/Either.h"

#include <QStringList>

#include <functional>

namespace exam {

// Asks the system who made the computer, the text a virtual machine gives
// itself away by. Every query blocks its thread: run it off the UI thread.
class ManufacturerQuery
{
public:
    using Query = std::function<Result<QString>()>;

    // A hung query is abandoned after this long, so that the check goes on.
    static constexpr int kTimeLimitMs = 10000;

    // The query of the system the client runs on: on Windows the command
    // "wmic computersystem get manufacturer" through the command shell; on
    // Linux the firmware's vendor and product names.
    static Query platform();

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

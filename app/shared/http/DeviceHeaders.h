#pragma once

#include "shared/http/HttpRequest.h"

#include <QString>

#include <optional>

namespace exam {

// The headers that identify this device to the exam service, and the device
// identifier behind them. The server stores identifiers made by this exact
// byte rule, so it must not change.
class DeviceHeaders
{
public:
    static inline const QByteArray platform = "windows";

    // The device identifier text: one character per byte of the machine
    // identifier's raw data, the last byte left out. On Windows the raw data
    // is the registry value "MachineGuid" (UTF-16LE with its terminating
    // zero); on Linux the contents of /etc/machine-id (its newline is the
    // byte left out). Nothing when it cannot be read.
    static std::optional<QString> deviceIdentifierText();
    // The rule above applied to raw bytes.
    static QString textFromRawValue(const QByteArray &raw);
    // Lower-case hexadecimal SHA-1 of the UTF-8 bytes of the text.
    static QString deviceHash(const QString &identifierText);
    // The computer name, read once.
    static QString computerName();

    // "user-agent", "Platform", "Device-Name" in this order; nothing when the
    // device identifier cannot be read.
    static std::optional<HttpHeaders> agentHeaders();

    // Where the Linux machine identifier is read from (tests point it at
    // their own file).
    static void setMachineIdPath(const QString &path);
};

} // namespace exam

/*
 * Builds the headers that identify the device. The raw machine identifier is read from the Windows
 * registry or from a Linux file, turned into text byte by byte, and hashed with SHA-1 for the
 * user-agent header; the platform and host name are sent with it. agentHeaders reads the
 * identifier again on each call, and only the host name is cached.
 */
#include "shared/http/DeviceHeaders.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace exam {

namespace {

QString &machineIdPath()
{
    // Set by setMachineIdPath; a non-empty path replaces both default locations.
    static QString path; // empty: the system's usual places
    return path;
}

#ifdef Q_OS_WIN
std::optional<QByteArray> readMachineGuid()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", 0, 0x20119, &key) != ERROR_SUCCESS)
        return std::nullopt;
    // At most 256 bytes are taken; a failed open or query, or an empty value, gives no identifier.
    BYTE buffer[256];
    DWORD size = sizeof(buffer);
    DWORD type = 0;
    const LSTATUS status = RegQueryValueExW(key, L"MachineGuid", nullptr, &type, buffer, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || size == 0)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char *>(buffer), static_cast<qsizetype>(size));
}
#else
std::optional<QByteArray> readMachineId()
{
    // Older systems keep the identifier only where D-Bus put it.
    const QStringList paths = machineIdPath().isEmpty() ? QStringList{QStringLiteral("/etc/machine-id"),
                                                                      QStringLiteral("/var/lib/dbus/machine-id")}
                                                        : QStringList{machineIdPath()};
    // Paths are tried in order; the first file that opens and yields data wins.
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray raw = file.read(256);
        if (!raw.isEmpty())
            return raw;
    }
    return std::nullopt;
}
#endif

} // namespace

// Both readers return at least one byte. Example: raw bytes 41 00 00 00 become the three
// characters A, U+0000, U+0000, and the zeros stay in the hashed text.
QString DeviceHeaders::textFromRawValue(const QByteArray &raw)
{
    // One character per byte, code = byte value: Latin-1 maps exactly so.
    return QString::fromLatin1(raw.left(raw.size() - 1));
}

std::optional<QString> DeviceHeaders::deviceIdentifierText()
{
#ifdef Q_OS_WIN
    const auto raw = readMachineGuid();
#else
    const auto raw = readMachineId();
#endif
    if (!raw)
        return std::nullopt;
    return textFromRawValue(*raw);
}

QString DeviceHeaders::deviceHash(const QString &identifierText)
{
    // Gives 40 lower-case hexadecimal characters.
    return QString::fromLatin1(QCryptographicHash::hash(identifierText.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString DeviceHeaders::computerName()
{
    // A function-local static, so the host name is looked up on the first call only.
    static const QString name = QSysInfo::machineHostName();
    return name;
}

std::optional<HttpHeaders> DeviceHeaders::agentHeaders()
{
    const auto text = deviceIdentifierText();
    if (!text)
        return std::nullopt;
    return HttpHeaders{
        {"user-agent", deviceHash(*text).toLatin1()},
        {"Platform", platform},
        {"Device-Name", computerName().toUtf8()},
    };
}

void DeviceHeaders::setMachineIdPath(const QString &path)
{
    machineIdPath() = path;
}

} // namespace exam

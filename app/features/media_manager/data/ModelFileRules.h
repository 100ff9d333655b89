#pragma once

#include <QString>

#include <optional>

namespace exam {

// What the client accepts of a model file the service lists: a name that is
// a plain file name on every system the client runs on, and a transfer no
// larger than the listing said (and the disk can hold).
class ModelFileRules
{
public:
    // Unfinished downloads are written beside their target under this suffix.
    static inline const QString partSuffix = QStringLiteral(".part");
    // A listed size may be a little off; what passes it by more than this is
    // not the file that was listed.
    static constexpr qint64 minimumMargin = qint64(64) * 1024;
    // The bound of a model listed without a size.
    static constexpr qint64 unlistedCeiling = qint64(512) * 1024 * 1024;
    // Room a download leaves free on the disk.
    static constexpr qint64 diskReserve = qint64(64) * 1024 * 1024;
    static constexpr int maxNameLength = 255;

    // Why `name` cannot be a file name in the models folder, or nothing when
    // it can: letters, digits, ".", "_" and "-" only; not empty, no "..";
    // not a name Windows reserves for a device (CON, PRN, AUX, NUL, COM1-9,
    // LPT1-9, with or without an extension, in any case); not ending in a
    // dot or a space (Windows drops them, so it would write another file);
    // not ending in the suffix of unfinished downloads.
    static std::optional<QString> nameProblem(const QString &fullName);
    // The name cut to a length that fits a line of text or of the log.
    static QString shownName(const QString &name);
    static bool isWindowsDeviceName(const QString &name);

    // The most bytes a download may bring: the listed size and a margin of
    // 1 % (at least minimumMargin), or unlistedCeiling without a size.
    static qint64 byteLimit(std::optional<qint64> listedSize);

    static QString partPath(const QString &targetPath) { return targetPath + partSuffix; }
};

} // namespace exam

/*
 * Checks the names and sizes of the model files the service lists. nameProblem runs its tests in a
 * fixed order and returns the first reason a name fails. shownName shortens a name for messages,
 * and byteLimit turns a listed size into the most bytes a download may bring.
 */
#include "features/media_manager/data/ModelFileRules.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace exam {

bool ModelFileRules::isWindowsDeviceName(const QString &name)
{
    // Windows reads the part before the first dot: "con.onnx" is the console.
    static const QRegularExpression device(u"^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    return device.match(name).hasMatch();
}

QString ModelFileRules::shownName(const QString &name)
{
    constexpr int shown = 64;
    // Names of up to 64 characters come back unchanged; a 70-character name becomes its first 64
    // characters plus an ellipsis, 65 in all.
    return name.size() <= shown ? name : name.left(shown) + u'\u2026';
}

std::optional<QString> ModelFileRules::nameProblem(const QString &fullName)
{
    static const QRegularExpression plain(u"^[A-Za-z0-9._-]+$"_s);
    // The messages quote the shortened name, but every test below looks at the full one.
    const QString name = shownName(fullName);
    if (fullName.isEmpty())
        return u"the service listed a model without a file name"_s;
    // Tested before the pattern, so "model." is reported for its trailing dot and not as an
    // unplain name.
    if (fullName.endsWith(u'.') || fullName.endsWith(u' '))
        return u"the model name \"%1\" ends in a dot or a space, which Windows drops"_s.arg(name);
    // The pattern allows dots, so ".." is tested on its own; a name of 256 allowed characters
    // still fails on length here.
    if (!plain.match(fullName).hasMatch() || fullName.contains(u".."_s) || fullName.size() > maxNameLength)
        return u"the model name \"%1\" is not a plain file name"_s.arg(name);
    if (isWindowsDeviceName(fullName))
        return u"the model name \"%1\" is reserved for a device on Windows"_s.arg(name);
    // Compared without regard to case, so "model.PART" is refused too.
    if (fullName.endsWith(partSuffix, Qt::CaseInsensitive))
        return u"the model name \"%1\" ends in %2, which the client keeps for unfinished downloads"_s.arg(name,
                                                                                                          partSuffix);
    return std::nullopt;
}

qint64 ModelFileRules::byteLimit(std::optional<qint64> listedSize)
{
    if (!listedSize || *listedSize < 0)
        return unlistedCeiling;
    // A listed 10,000,000 gives 10,000,000 + max(65,536, 100,000) = 10,100,000; a listed 1,000,000
    // gives 1,065,536, because its 1 % (10,000) is below the minimum margin.
    return *listedSize + std::max(minimumMargin, *listedSize / 100);
}

} // namespace exam

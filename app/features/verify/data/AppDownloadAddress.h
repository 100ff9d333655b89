#pragma once

#include <QString>

namespace exam {

// What the pairing page's second QR code holds: where the phone app is
// downloaded. A setting, so that a deployment can point it at its own store
// page.
class AppDownloadAddress
{
public:
    static inline const QString settingKey = QStringLiteral("pairing/appDownloadAddress");
    static inline const QString defaultValue = QStringLiteral("sadmksadak");

    static QString value();
};

} // namespace exam

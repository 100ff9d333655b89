#pragma once

#include <QJsonObject>
#include <QString>

namespace exam {

struct LoginRequest
{
    QString identifier;
    QString password; // the one-time code
    QString deviceID;
    QString platform;
    QString deviceName;

    QJsonObject toJson() const;
    // The code is a secret and never appears in the text form.
    QString toString() const;
    bool operator==(const LoginRequest &) const = default;
};

} // namespace exam

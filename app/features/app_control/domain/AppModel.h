#pragma once

#include <QMetaType>
#include <QString>

namespace exam {

// One application found by a phone's usage check; a desktop makes none.
struct AppModel
{
    Q_GADGET
    Q_PROPERTY(QString packageName MEMBER packageName CONSTANT)
    Q_PROPERTY(QString appName MEMBER appName CONSTANT)

public:
    QString packageName;
    QString appName;

    bool operator==(const AppModel &) const = default;
};

} // namespace exam

Q_DECLARE_METATYPE(exam::AppModel)

#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace exam {

// Where a camera looks: at the user, away from the user, or neither (a
// camera plugged in from outside).
enum class LensDirection {
    Front,
    Back,
    External,
};

// One camera the platform lists.
struct CameraDescription
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
public:
    QString id;
    QString name;
    LensDirection lensDirection = LensDirection::External;

    bool operator==(const CameraDescription &) const = default;
};

} // namespace exam

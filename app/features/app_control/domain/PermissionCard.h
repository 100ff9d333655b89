#pragma once

#include <QObject>
#include <QString>

namespace exam {

namespace PermissionCardEnum {
Q_NAMESPACE

// The cards of the permission step, in the order they show.
enum class Kind { Bluetooth, Camera, Microphone, ScreenShare, Vpn, Usage, DoNotDisturb };
Q_ENUM_NS(Kind)

// The mark at the end of a card's title.
enum class Mark { Granted, Missing, Info };
Q_ENUM_NS(Mark)

} // namespace PermissionCardEnum

// One card of the permission step as shown: its title, its mark and, while
// something is missing, the button that asks for it with its description.
struct PermissionCard
{
    PermissionCardEnum::Kind kind = PermissionCardEnum::Kind::Bluetooth;
    QString title;
    PermissionCardEnum::Mark mark = PermissionCardEnum::Mark::Missing;
    // No button when empty.
    QString actionText;
    QString actionIcon;
    QString description;

    bool operator==(const PermissionCard &) const = default;
};

} // namespace exam

/*
 * Turns the permission step's readings into its cards and into the rule for moving on. A fixed
 * table gives each runtime permission its card kind and its translation keys under "permission.".
 * cards() walks that table in order, then adds the VPN, usage-statistics and do-not-disturb cards.
 * The result is seven cards in the order of Kind.
 */
#include "features/app_control/domain/PermissionStepState.h"

#include "core/localization/Translator.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

using Kind = PermissionCardEnum::Kind;
using Mark = PermissionCardEnum::Mark;

QString permissionText(const QString &key)
{
    return Translator::instance().t(u"permission."_s + key);
}

struct PermissionTexts
{
    StepPermission permission;
    Kind kind;
    QString title;
    QString action;
    QString description;
    // For a device: what the card says when the machine has none. A
    // desktop grants a device by having it, so its only lasting refusal
    // (permanently denied) means the device is not there, and asking again
    // cannot help: the card names the missing device and that the exam
    // needs it, and its button reads the devices again once one is plugged
    // in.
    QString absentDescription = {};
};

// Bluetooth and the screen share have no absentDescription, so a permanent refusal of them still
// shows the ordinary request card.
const QList<PermissionTexts> permissionTexts{
    {StepPermission::BluetoothConnect, Kind::Bluetooth, u"bluetooth_connection"_s, u"grant_permission"_s,
     u"bluetooth_permission_description"_s},
    {StepPermission::Camera, Kind::Camera, u"camera"_s, u"grant_permission_camera"_s,
     u"camera_permission_description"_s, u"camera_not_found"_s},
    {StepPermission::Microphone, Kind::Microphone, u"microphone"_s, u"microphone_permission_required"_s,
     u"microphone_permission_description"_s, u"microphone_not_found"_s},
    {StepPermission::SystemAlertWindow, Kind::ScreenShare, u"start_screen_share"_s, u"grant_permission"_s,
     u"permission_required"_s},
};

PermissionCard card(Kind kind, const QString &title, bool granted, const QString &action, const QString &description)
{
    // The title is always translated. A granted card keeps the action and description empty, so it
    // shows no button.
    PermissionCard shown{kind, permissionText(title), granted ? Mark::Granted : Mark::Missing, {}, {}, {}};
    if (!granted) {
        shown.actionText = permissionText(action);
        shown.description = permissionText(description);
    }
    return shown;
}

} // namespace

const QList<StepPermission> PermissionStepState::permissions{StepPermission::BluetoothConnect, StepPermission::Camera,
                                                             StepPermission::Microphone,
                                                             StepPermission::SystemAlertWindow};

bool PermissionStepState::granted(StepPermission permission) const
{
    // A permission never read counts as denied, so an empty statuses map keeps canContinue false.
    return statuses.value(permission, PermissionStatus::Denied) == PermissionStatus::Granted;
}

bool PermissionStepState::canContinue() const
{
    const bool allGranted = std::all_of(permissions.begin(), permissions.end(),
                                        [this](StepPermission permission) { return granted(permission); });
    return allGranted && vpnRunning && usageAccess;
}

QList<PermissionCard> PermissionStepState::cards() const
{
    QList<PermissionCard> shown;
    for (const PermissionTexts &texts : permissionTexts) {
        // Only a card with an absentDescription switches to the absent form, and only on
        // PermanentlyDenied. It is then marked Missing, and its button key becomes
        // check_device_again instead of the request key.
        const bool absent = !texts.absentDescription.isEmpty()
                            && statuses.value(texts.permission) == PermissionStatus::PermanentlyDenied;
        if (absent)
            shown.append(card(texts.kind, texts.title, false, u"check_device_again"_s, texts.absentDescription));
        else
            shown.append(card(texts.kind, texts.title, granted(texts.permission), texts.action, texts.description));
    }
    // The VPN and usage cards follow the same granted-or-button rule, driven by the booleans
    // rather than statuses.
    shown.append(
        card(Kind::Vpn, u"vpn_connection"_s, vpnRunning, u"open_vpn_settings"_s, u"vpn_required_description"_s));
    shown.append(card(Kind::Usage, u"app_usage_history"_s, usageAccess, u"get_app_usage_permission"_s,
                      u"app_usage_permission_description"_s));

    // Do-not-disturb is marked Info rather than Missing when access is lacking, in line with
    // canContinue ignoring it. With access but the mode off, it offers an enable button with an
    // icon and no description. With both, it has no button.
    PermissionCard dnd{
        Kind::DoNotDisturb, permissionText(u"do_not_disturb"_s), dndAccess ? Mark::Granted : Mark::Info, {}, {}, {}};
    if (!dndAccess) {
        dnd.actionText = permissionText(u"grant_dnd_permission"_s);
        dnd.description = permissionText(u"dnd_permission_description"_s);
    } else if (!dndOn) {
        dnd.actionText = permissionText(u"enable_dnd"_s);
        dnd.actionIcon = u"do_not_disturb_on"_s;
    }
    shown.append(dnd);
    return shown;
}

} // namespace exam

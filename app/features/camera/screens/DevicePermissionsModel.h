#pragma once

#include "features/camera/domain/DevicePermissions.h"

#include <QPointer>

namespace exam {

// The camera and microphone page: the two permissions, whether each device
// is there, whether the service exists, and what a tap on a row says.
class DevicePermissionsModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(exam::PermissionStatusEnum::PermissionStatus cameraStatus READ cameraStatus NOTIFY changed)
    Q_PROPERTY(exam::PermissionStatusEnum::PermissionStatus microphoneStatus READ microphoneStatus NOTIFY changed)
    Q_PROPERTY(bool serviceAvailable READ serviceAvailable NOTIFY changed)
    Q_PROPERTY(bool cameraPresent READ cameraPresent NOTIFY changed)
    Q_PROPERTY(bool microphonePresent READ microphonePresent NOTIFY changed)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
public:
    // With no permissions given, the application's own service.
    explicit DevicePermissionsModel(QObject *parent = nullptr);
    explicit DevicePermissionsModel(DevicePermissions *permissions, QObject *parent = nullptr);

    PermissionStatus cameraStatus() const { return _camera; }
    PermissionStatus microphoneStatus() const { return _microphone; }
    bool serviceAvailable() const { return _available; }
    bool cameraPresent() const { return _cameraPresent; }
    bool microphonePresent() const { return _microphonePresent; }
    bool canContinue() const
    {
        return _available && _cameraPresent && _microphonePresent && _camera == PermissionStatus::Granted
               && _microphone == PermissionStatus::Granted;
    }

    // Reads both statuses; a device whose permission is permanently denied
    // counts as absent.
    Q_INVOKABLE void load();
    Q_INVOKABLE void request(exam::PermissionStatusEnum::Device device);
    Q_INVOKABLE void openSettings();

    static const QString unavailableText;

signals:
    void changed();
    // A snack bar: its text, whether it offers the settings, how long it stays.
    void message(const QString &text, bool offersSettings, int durationMs);

private:
    QPointer<DevicePermissions> _permissions;
    PermissionStatus _camera = PermissionStatus::Denied;
    PermissionStatus _microphone = PermissionStatus::Denied;
    bool _available = true;
    bool _cameraPresent = true;
    bool _microphonePresent = true;
};

} // namespace exam

#pragma once

#include "features/camera/domain/PermissionStatus.h"

#include <QObject>

#include <functional>

namespace exam {

// The runtime-permission service: the status of the camera and microphone
// permissions, asking for them, and the system's settings page.
class DevicePermissions : public QObject
{
    Q_OBJECT
public:
    using Answer = std::function<void(PermissionStatus)>;

    using QObject::QObject;

    // False where the platform has no such service.
    virtual bool isAvailable() const = 0;
    virtual void status(PermissionDevice device, Answer done) = 0;
    virtual void request(PermissionDevice device, Answer done) = 0;
    virtual void openSettings() = 0;
};

} // namespace exam

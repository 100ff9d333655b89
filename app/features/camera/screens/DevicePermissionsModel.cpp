/*
 * Backs the device-permissions page. load asks the permissions service for the camera status, then
 * the microphone status, and publishes both together. request asks for one device and reports the
 * outcome as a snack-bar message, and openSettings hands off to the service. Every state change is
 * announced through the single changed signal. Answers arrive by callback, and each callback
 * checks through QPointer that the model still exists.
 */
#include "features/camera/screens/DevicePermissionsModel.h"

#include "core/providers/ProviderContainer.h"
#include "features/camera/CameraProviders.h"

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// How long each snack bar stays, in milliseconds.
constexpr int shortMessageMs = 4000;

QString deviceWord(PermissionDevice device)
{
    // The device's word, spliced into the messages below.
    return device == PermissionDevice::Camera ? u"دوربین"_s : u"میکروفن"_s;
}

} // namespace

const QString DevicePermissionsModel::unavailableText =
    u"مدیریت مجوزها در این پلتفرم پشتیبانی نمیشود. لطفاً از تنظیمات سیستم مجوز دوربین و میکروفن را فعال کنید."_s;

DevicePermissionsModel::DevicePermissionsModel(QObject *parent)
    : DevicePermissionsModel(
        ProviderContainer::current() ? ProviderContainer::current()->read(devicePermissionsProvider) : nullptr, parent)
{
}

DevicePermissionsModel::DevicePermissionsModel(DevicePermissions *permissions, QObject *parent)
    : QObject(parent)
    , _permissions(permissions)
{
}

void DevicePermissionsModel::load()
{
    // With no service, or one that reports itself unavailable, both devices are shown absent.
    if (!_permissions || !_permissions->isAvailable()) {
        _available = false;
        _cameraPresent = false;
        _microphonePresent = false;
        emit changed();
        return;
    }
    // Answers may come after the page or the service is gone; the guarded pointers make the
    // callbacks do nothing then.
    QPointer<DevicePermissionsModel> self(this);
    QPointer<DevicePermissions> permissions = _permissions;
    permissions->status(PermissionDevice::Camera, [self, permissions](PermissionStatus camera) {
        if (!self || !permissions)
            return;
        // The microphone is asked only after the camera answers, so both statuses are published in
        // one changed signal.
        permissions->status(PermissionDevice::Microphone, [self, camera](PermissionStatus microphone) {
            if (!self)
                return;
            self->_cameraPresent = camera != PermissionStatus::PermanentlyDenied;
            self->_microphonePresent = microphone != PermissionStatus::PermanentlyDenied;
            // An absent device is shown as Denied rather than PermanentlyDenied.
            self->_camera = self->_cameraPresent ? camera : PermissionStatus::Denied;
            self->_microphone = self->_microphonePresent ? microphone : PermissionStatus::Denied;
            self->_available = true;
            emit self->changed();
        });
    });
}

void DevicePermissionsModel::request(PermissionDevice device)
{
    const QString word = deviceWord(device);
    // Checked again because the service may have become unavailable since load. The flag is
    // flipped only if it was set, so changed is not raised needlessly. Before any load, _available
    // starts true, so a request goes through to the service.
    if (!_available || !_permissions || !_permissions->isAvailable()) {
        if (_available) {
            _available = false;
            emit changed();
        }
        emit message(unavailableText, false, shortMessageMs);
        return;
    }
    const bool present = device == PermissionDevice::Camera ? _cameraPresent : _microphonePresent;
    // A device that load counted absent is never asked for; only a message is shown.
    if (!present) {
        emit message(u"هیچ "_s + word + u"ای شناسایی نشد"_s, false, shortMessageMs);
        return;
    }
    QPointer<DevicePermissionsModel> self(this);
    _permissions->request(device, [self, device, word](PermissionStatus status) {
        if (!self)
            return;
        (device == PermissionDevice::Camera ? self->_camera : self->_microphone) = status;
        emit self->changed();
        // Only a permanent refusal offers the settings (true). Any status other than Granted or
        // PermanentlyDenied takes the default branch.
        switch (status) {
        case PermissionStatus::Granted:
            emit self->message(word + u" فعال شد"_s, false, shortMessageMs);
            break;
        case PermissionStatus::PermanentlyDenied:
            emit self->message(u"اجازه "_s + word + u" مسدود است. تنظیمات را باز کنید."_s, true, shortMessageMs);
            break;
        default:
            emit self->message(u"اجازه "_s + word + u" رد شد"_s, false, shortMessageMs);
            break;
        }
    });
}

void DevicePermissionsModel::openSettings()
{
    if (_permissions)
        _permissions->openSettings();
}

} // namespace exam

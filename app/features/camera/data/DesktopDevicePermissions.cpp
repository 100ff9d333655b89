/*
 * Answers the permission status from device presence alone: any camera or audio input that
 * QMediaDevices lists counts as Granted, and none counts as PermanentlyDenied. Opening the
 * settings does something only on Windows.
 */
#include "features/camera/data/DesktopDevicePermissions.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QDesktopServices>
#include <QMediaDevices>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace exam {

void DesktopDevicePermissions::status(PermissionDevice device, Answer done)
{
    // Any device other than Camera is checked against the audio inputs.
    const bool present = device == PermissionDevice::Camera ? !QMediaDevices::videoInputs().isEmpty()
                                                            : !QMediaDevices::audioInputs().isEmpty();
    done(present ? PermissionStatus::Granted : PermissionStatus::PermanentlyDenied);
}

void DesktopDevicePermissions::openSettings()
{
#ifdef Q_OS_WIN
    QDesktopServices::openUrl(QUrl(u"ms-settings:privacy-webcam"_s));
#endif
}

} // namespace exam

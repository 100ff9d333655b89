/*
 * Registers the camera feature's C++ types with QML. The foreign structs give QML names to types
 * declared elsewhere: the services, the controller and the microphone level are uncreatable, the
 * states and the image entity become value types, and the screen models and painters become
 * elements QML can create. Each watch class passes its provider to ProviderWatch and exposes the
 * resulting object, typed, as its notifier property.
 */
#pragma once

#include "core/providers/ProviderWatch.h"
#include "features/camera/CameraProviders.h"
#include "features/camera/domain/CameraService.h"
#include "features/camera/domain/FaceScannerService.h"
#include "features/camera/domain/MicrophoneLevel.h"
#include "features/camera/screens/CameraPreview.h"
#include "features/camera/screens/DevicePermissionsModel.h"
#include "features/camera/screens/FaceCheckModel.h"
#include "features/camera/screens/FaceFeed.h"
#include "features/camera/screens/FaceScanPageModel.h"
#include "features/camera/screens/FrameOverlayPainter.h"
#include "features/environment/EnvironmentProviders.h"

#include <QtQml/qqmlregistration.h>

namespace exam {

struct CameraServiceForeign
{
    // Q_GADGET gives the empty struct the meta-object that the registration macros need;
    // QML_FOREIGN then applies the name and the uncreatable rule to CameraService rather than to
    // this struct.
    Q_GADGET
    QML_FOREIGN(exam::CameraService)
    QML_NAMED_ELEMENT(CameraService)
    QML_UNCREATABLE("Reached through CameraWatch")
};

struct CameraControllerForeign
{
    Q_GADGET
    QML_FOREIGN(exam::CameraController)
    QML_NAMED_ELEMENT(CameraController)
    QML_UNCREATABLE("Made by the camera holder")
};

struct CameraStateForeign
{
    // QML value type names must begin in lower case, hence cameraState; QML works on copies of the
    // gadget, not on a shared object.
    Q_GADGET
    QML_FOREIGN(exam::CameraState)
    QML_VALUE_TYPE(cameraState)
};

struct FaceScannerServiceForeign
{
    Q_GADGET
    QML_FOREIGN(exam::FaceScannerService)
    QML_NAMED_ELEMENT(FaceScannerService)
    QML_UNCREATABLE("Reached through FaceScannerWatch")
};

struct FaceScannerStateForeign
{
    Q_GADGET
    QML_FOREIGN(exam::FaceScannerState)
    QML_VALUE_TYPE(faceScannerState)
};

struct VerfiyImageEntityForeign
{
    Q_GADGET
    QML_FOREIGN(exam::VerfiyImageEntity)
    QML_VALUE_TYPE(verfiyImageEntity)
};

struct CameraPreviewForeign
{
    // Without QML_UNCREATABLE, QML may create CameraPreview directly, as it may the other screen
    // types that follow.
    Q_GADGET
    QML_FOREIGN(exam::CameraPreview)
    QML_NAMED_ELEMENT(CameraPreview)
};

struct DevicePermissionsModelForeign
{
    Q_GADGET
    QML_FOREIGN(exam::DevicePermissionsModel)
    QML_NAMED_ELEMENT(DevicePermissionsModel)
};

struct FaceCheckModelForeign
{
    Q_GADGET
    QML_FOREIGN(exam::FaceCheckModel)
    QML_NAMED_ELEMENT(FaceCheckModel)
};

struct FaceFeedForeign
{
    Q_GADGET
    QML_FOREIGN(exam::FaceFeed)
    QML_NAMED_ELEMENT(FaceFeed)
};

struct FaceScanPageModelForeign
{
    Q_GADGET
    QML_FOREIGN(exam::FaceScanPageModel)
    QML_NAMED_ELEMENT(FaceScanPageModel)
};

struct FrameOverlayPainterForeign
{
    Q_GADGET
    QML_FOREIGN(exam::FrameOverlayPainter)
    QML_NAMED_ELEMENT(FrameOverlayPainter)
};

namespace qml::PermissionStatusForeign {
// A namespace rather than a gadget, because the foreign type is a namespace of enums; QML then
// reaches those enums under the name PermissionStatus.
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(exam::PermissionStatusEnum)
QML_NAMED_ELEMENT(PermissionStatus)
} // namespace qml::PermissionStatusForeign

struct MicrophoneLevelForeign
{
    Q_GADGET
    QML_FOREIGN(exam::MicrophoneLevel)
    QML_NAMED_ELEMENT(MicrophoneLevel)
    QML_UNCREATABLE("Reached through MicrophoneLevelWatch")
};

// The default microphone's live level, read while the watch lives.
class MicrophoneLevelWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(exam::MicrophoneLevel *notifier READ notifier NOTIFY notifierChanged)
public:
    explicit MicrophoneLevelWatch(QObject *parent = nullptr)
        : ProviderWatch(microphoneLevelProvider, parent)
    {
    }
    // Typed through notifierAs directly, whereas the two watches below get a QObject and narrow it
    // with qobject_cast.
    MicrophoneLevel *notifier() const { return notifierAs<MicrophoneLevel>(); }
};

// The camera holder; null while the session's plain stand-in is bound.
class CameraWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(exam::CameraService *notifier READ notifier NOTIFY notifierChanged)
public:
    explicit CameraWatch(QObject *parent = nullptr)
        : ProviderWatch(cameraServiceProvider, parent)
    {
    }
    // qobject_cast yields null whenever the provider's object is not a CameraService, so QML has
    // to check notifier before using it.
    CameraService *notifier() const { return qobject_cast<CameraService *>(notifierAs<QObject>()); }
};

// The face scanner, alive while the watch lives.
class FaceScannerWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(exam::FaceScannerService *notifier READ notifier NOTIFY notifierChanged)
public:
    explicit FaceScannerWatch(QObject *parent = nullptr)
        : ProviderWatch(faceScannerServiceProvider, parent)
    {
    }
    // The same cast as in CameraWatch: a provider object of any other type shows in QML as a null
    // notifier.
    FaceScannerService *notifier() const { return qobject_cast<FaceScannerService *>(notifierAs<QObject>()); }
};

} // namespace exam

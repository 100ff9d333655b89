#pragma once

#include "features/camera/domain/CameraController.h"
#include "features/camera/domain/CameraDescription.h"

#include <QList>
#include <QPointer>
#include <QString>

namespace exam {

// What the camera holder shows: the controller that is open or opening, the
// cameras listed at the last open and the last failure shown to the user.
struct CameraState
{
    Q_GADGET
    Q_PROPERTY(bool isCameraInitialized MEMBER isCameraInitialized CONSTANT)
    Q_PROPERTY(bool isRecording MEMBER isRecording CONSTANT)
    Q_PROPERTY(exam::CameraController *cameraController READ controller CONSTANT)
    Q_PROPERTY(QString errorMessage MEMBER errorMessage CONSTANT)
    // The preview can be shown: the controller is open and the holder says so.
    Q_PROPERTY(bool previewReady READ previewReady CONSTANT)
public:
    bool isCameraInitialized = false;
    bool isRecording = false;
    QPointer<CameraController> cameraController;
    QList<CameraDescription> cameras;
    // Empty when there is none.
    QString errorMessage;

    CameraController *controller() const { return cameraController; }
    bool previewReady() const { return isCameraInitialized && cameraController && cameraController->isInitialized(); }

    bool operator==(const CameraState &other) const
    {
        return isCameraInitialized == other.isCameraInitialized && isRecording == other.isRecording
               && cameraController == other.cameraController && cameras == other.cameras
               && errorMessage == other.errorMessage;
    }
};

} // namespace exam

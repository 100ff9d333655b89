/*
 * Holds one snapshot of the face scanner as a value that QML reads through gadget properties. The
 * service replaces the whole snapshot on each change. Controller and detector are held by
 * QPointer, so a deleted object reads as null in the state instead of leaving a dangling pointer.
 */
#pragma once

#include "features/camera/domain/CameraController.h"
#include "features/camera/domain/DetectedFace.h"
#include "features/camera/domain/FaceDetector.h"
#include "features/camera/domain/VerfiyImageEntity.h"

#include <QPointer>

namespace exam {

// What the face scanner shows: the front camera it samples, whether a scan
// runs, the faces found in the last frame looked at, and the capture targets.
struct FaceScannerState
{
    Q_GADGET
    Q_PROPERTY(bool isScanningStarted MEMBER isScanningStarted CONSTANT)
    Q_PROPERTY(bool isProcessing MEMBER isProcessing CONSTANT)
    Q_PROPERTY(int detectedFaceCount READ detectedFaceCount CONSTANT)
    Q_PROPERTY(exam::VerfiyImageEntity verifyImageEntity MEMBER verifyImageEntity CONSTANT)
public:
    QPointer<CameraController> cameraController;
    bool isProcessing = false;
    bool isScanningStarted = false;
    bool isCreatingStitchedImage = false;
    QList<DetectedFace> detectedFaces;
    // Capture targets start as the list that faceTargets gives.
    VerfiyImageEntity verifyImageEntity = VerfiyImageEntity::faceTargets();
    QPointer<FaceDetector> faceDetector;
    int noFaceDetect = 0;
    int multiFaceDetect = 0;

    // Converts the list's qsizetype size to int for the QML property.
    int detectedFaceCount() const { return int(detectedFaces.size()); }

    bool operator==(const FaceScannerState &other) const
    {
        // Covers every field, including the pointers by identity, so a change to any of them makes
        // two snapshots differ.
        return cameraController == other.cameraController && isProcessing == other.isProcessing
               && isScanningStarted == other.isScanningStarted
               && isCreatingStitchedImage == other.isCreatingStitchedImage && detectedFaces == other.detectedFaces
               && verifyImageEntity == other.verifyImageEntity && faceDetector == other.faceDetector
               && noFaceDetect == other.noFaceDetect && multiFaceDetect == other.multiFaceDetect;
    }
};

} // namespace exam

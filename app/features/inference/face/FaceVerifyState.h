#pragma once

#include "features/inference/engine/InferenceSession.h"

#include <QMetaType>

#include <memory>

namespace exam {

// The face verification sessions held for the exam session. Only detection
// and recognition are ever loaded; the other slots stay empty.
struct FaceVerifyState
{
    Q_GADGET
    Q_PROPERTY(bool hasFaceDetection READ hasFaceDetection CONSTANT)
    Q_PROPERTY(bool hasFaceRecognition READ hasFaceRecognition CONSTANT)
public:
    using Session = std::shared_ptr<InferenceSession>;

    Session faceDetectionSession;
    Session gazeDetectionSession;
    Session faceRecognitionSession;
    Session faceLivenessSession;
    Session imageNetSession;
    Session objectDetectionSession;
    Session clipS0Session;

    bool hasFaceDetection() const { return faceDetectionSession != nullptr; }
    bool hasFaceRecognition() const { return faceRecognitionSession != nullptr; }
    bool isEmpty() const { return *this == FaceVerifyState{}; }

    // Sessions compare by identity.
    bool operator==(const FaceVerifyState &) const = default;
};

} // namespace exam

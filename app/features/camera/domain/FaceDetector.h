#pragma once

#include "core/either/Either.h"
#include "features/camera/domain/DetectedFace.h"

#include <QImage>
#include <QList>
#include <QObject>

#include <functional>

namespace exam {

// Finds faces in camera frames. A detector for the platform plugs in here.
class FaceDetector : public QObject
{
    Q_OBJECT
public:
    using Detected = std::function<void(const Result<QList<DetectedFace>> &)>;

    using QObject::QObject;

    // Whether the frame can be turned into the detector's input.
    virtual bool acceptsFrame(const QImage &frame) const = 0;
    // Answers the faces in `frame`, or why it could not look.
    virtual void detect(const QImage &frame, Detected done) = 0;
    // Frees what the detector holds; it detects nothing afterwards.
    virtual void close() = 0;
};

} // namespace exam

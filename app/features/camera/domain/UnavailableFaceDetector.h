#pragma once

#include "features/camera/domain/FaceDetector.h"

namespace exam {

// The desktop has no on-device face detector: no frame becomes its input and
// every detection answers that it is not supported, so no face is ever found.
class UnavailableFaceDetector : public FaceDetector
{
    Q_OBJECT
public:
    using FaceDetector::FaceDetector;

    bool acceptsFrame(const QImage &) const override { return false; }
    void detect(const QImage &frame, Detected done) override;
    void close() override {}
};

} // namespace exam

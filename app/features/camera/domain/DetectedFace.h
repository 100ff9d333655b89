#pragma once

#include <QRectF>

#include <optional>

namespace exam {

// A face a detector found in a frame, with its head pose when it knows it.
struct DetectedFace
{
    QRectF box;
    std::optional<double> yaw;
    std::optional<double> pitch;

    bool operator==(const DetectedFace &) const = default;
};

} // namespace exam

#pragma once

#include "features/camera/domain/ImageVerifyStatus.h"

#include <QString>

#include <optional>

namespace exam {

// One capture target: a head pose given as ranges of yaw and pitch in
// degrees, and the picture taken for it.
struct RequiredImageVerifyEntity
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id CONSTANT)
    Q_PROPERTY(exam::ImageVerifyStatusEnum::ImageVerifyStatus status MEMBER status CONSTANT)
public:
    int id = 0;
    // No yaw range: the yaw is not checked.
    std::optional<double> minYaw;
    double minPitch = 0;
    std::optional<double> maxYaw;
    double maxPitch = 0;
    // The picture's file; empty while none was taken.
    QString imageFile;
    ImageVerifyStatus status = ImageVerifyStatus::Pending;
    bool isProccess = false;
    double count = 1.0;

    bool operator==(const RequiredImageVerifyEntity &) const = default;
};

} // namespace exam

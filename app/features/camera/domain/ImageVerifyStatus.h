#pragma once

#include <QObject>

namespace exam {

namespace ImageVerifyStatusEnum {
Q_NAMESPACE

// Where a capture target stands.
enum class ImageVerifyStatus {
    Pending,
    Processing,
    Completed,
    Failed,
};
Q_ENUM_NS(ImageVerifyStatus)

} // namespace ImageVerifyStatusEnum

using ImageVerifyStatus = ImageVerifyStatusEnum::ImageVerifyStatus;

} // namespace exam

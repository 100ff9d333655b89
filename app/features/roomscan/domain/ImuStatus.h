#pragma once

#include <QObject>

namespace exam {

namespace ImuStatusEnum {
Q_NAMESPACE

// Whether the motion sensors run.
enum class ImuStatus {
    Initial,
    Processing,
    Error,
};
Q_ENUM_NS(ImuStatus)

} // namespace ImuStatusEnum

using ImuStatus = ImuStatusEnum::ImuStatus;

} // namespace exam

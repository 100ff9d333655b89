#pragma once

#include "core/enums/AuthStatus.h"

#include <QObject>

namespace exam {

namespace ConnectivityStatusEnum {
Q_NAMESPACE
// Whether the exam service answers: init until the first probe has answered.
enum class ConnectivityStatus { init, connected, disconnected };
Q_ENUM_NS(ConnectivityStatus)
} // namespace ConnectivityStatusEnum
using ConnectivityStatus = ConnectivityStatusEnum::ConnectivityStatus;

struct ConnectivityState
{
    Q_GADGET
    Q_PROPERTY(exam::ConnectivityStatus status MEMBER status CONSTANT)
public:
    ConnectivityStatus status = ConnectivityStatus::init;
    AuthStatus authStatus = AuthStatus::init;

    bool operator==(const ConnectivityState &) const = default;
};

} // namespace exam

#pragma once

#include <QObject>

namespace exam {

// How the waiting step marks a verification key.
namespace KeyMarkEnum {
Q_NAMESPACE

enum class KeyMark {
    Checking, // no key yet
    Approved,
    Refused,
};
Q_ENUM_NS(KeyMark)

} // namespace KeyMarkEnum

using KeyMark = KeyMarkEnum::KeyMark;

} // namespace exam

#pragma once

#include "core/enums/EnumText.h"

#include <QObject>

namespace exam {

// The report list's state; only NORMAL is ever set.
namespace EnvironmentListStatusEnum {
Q_NAMESPACE

enum class EnvironmentListStatus {
    NORMAL,
};
Q_ENUM_NS(EnvironmentListStatus)

} // namespace EnvironmentListStatusEnum

using EnvironmentListStatus = EnvironmentListStatusEnum::EnvironmentListStatus;

template<>
struct EnumInfo<EnvironmentListStatus>
{
    static constexpr std::string_view enumName = "EnvironmentListStatus";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 1> names = {"NORMAL"};
};

} // namespace exam

#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// The list mode of the console's report batches; every batch key carries it.
enum class ReportListStatus {
    NORMAL,
};

template<>
struct EnumInfo<ReportListStatus>
{
    static constexpr std::string_view enumName = "ReportListStatus";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 1> names = {"NORMAL"};
};

} // namespace exam

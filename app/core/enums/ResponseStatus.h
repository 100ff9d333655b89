#pragma once

#include "core/enums/EnumText.h"

#include <QObject>

namespace exam {

// The status field of every notifier state. QML reads it as
// ResponseStatus.SUCCESS and so on; in JSON it travels under its name.
namespace ResponseStatusEnum {
Q_NAMESPACE

enum class ResponseStatus {
    INIT, // nothing asked yet
    SUCCESS,
    ERROR,        // the state's error text says why
    LOADING,      // a request is running
    LOADING_MORE, // a further page is being fetched; the held pages stay shown
};
Q_ENUM_NS(ResponseStatus)

} // namespace ResponseStatusEnum

using ResponseStatus = ResponseStatusEnum::ResponseStatus;

template<>
struct EnumInfo<ResponseStatus>
{
    static constexpr std::string_view enumName = "ResponseStatus";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 5> names = {
        "INIT", "SUCCESS", "ERROR", "LOADING", "LOADING_MORE",
    };
};

} // namespace exam

#pragma once

// Stand-ins for the shared enums until they land with the shared types.
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace exam {

namespace ResponseStatusEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ResponseStatus)
enum class ResponseStatus { INIT, SUCCESS, ERROR, LOADING, LOADING_MORE };
Q_ENUM_NS(ResponseStatus)
} // namespace ResponseStatusEnum
using ResponseStatus = ResponseStatusEnum::ResponseStatus;

enum class AuthStatus { init, authenticated, unauthenticated };
enum class AuthPageState { EXISTS, LOGIN, SIGNUP, SENDCODE };

} // namespace exam

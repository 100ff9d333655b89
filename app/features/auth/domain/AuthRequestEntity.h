#pragma once

#include <QString>

#include <optional>

namespace exam {

// What the sign-in form has collected. An identifier that was never typed is
// absent; an emptied field is an empty text.
struct AuthRequestEntity
{
    std::optional<QString> identifier;
    std::optional<QString> password;
    std::optional<QString> code;

    bool operator==(const AuthRequestEntity &) const = default;
};

} // namespace exam

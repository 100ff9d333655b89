#pragma once

#include "features/assistant/data/ChatEnums.h"
#include "features/assistant/domain/SocketStateEnum.h"
#include "features/user/data/models/UserModel.h"

#include <QJsonArray>
#include <QJsonValue>

#include <optional>

namespace exam {

// The chat socket's connection as the assistant sees it. joinedGroup,
// onlineUsers and recipient belong to group chats, which this client does
// not hold; they stay empty.
struct SocketState
{
    std::optional<QJsonValue> joinedGroup;
    std::optional<QJsonArray> onlineUsers;
    std::optional<UserModel> currentUser;
    std::optional<QJsonValue> recipient;
    ChatType chatType = ChatType::group;
    SocketStateEnum socketState = SocketStateEnum::connecting;
    std::optional<StatusType> status;

    bool operator==(const SocketState &) const = default;
};

} // namespace exam

#pragma once

#include "core/either/Either.h"
#include "features/verify/data/BaseMessageQrcodeModel.h"
#include "features/verify/data/ConfirmPeer.h"
#include "features/verify/data/VerifyMobile.h"

#include <QByteArrayView>

#include <variant>

namespace exam {

// What a phone sends: a confirmation or the result of its checks.
using PhoneMessageData = std::variant<ConfirmPeer, VerifyMobile>;
using PhoneMessage = BaseMessageQrcodeModel<PhoneMessageData>;

// Reads "data" by the message's own kind: "confirmPeer" as ConfirmPeer,
// "verify" as VerifyMobile (each must then be an object); any other kind
// gives no data without looking at it.
Result<std::optional<PhoneMessageData>> readPhoneMessageData(std::optional<MessageType> type, const QJsonValue &data);

// One text frame from a phone: a JSON object read as above.
Result<PhoneMessage> readPhoneMessage(QByteArrayView text);

} // namespace exam

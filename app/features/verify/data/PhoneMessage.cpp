/*
 * Parses a phone's text frame into a PhoneMessage. JSON syntax and the object shape are checked
 * first. The envelope then calls readPhoneMessageData, which picks the data type by messageType.
 */
#include "features/verify/data/PhoneMessage.h"

#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// Requires an object and reads it as Record. Record's own failure text is passed through
// unchanged, and a successful read is stored in the variant's matching alternative.
template<typename Record>
Result<std::optional<PhoneMessageData>> readRecord(const QJsonValue &data, const QString &name)
{
    using Answer = std::optional<PhoneMessageData>;
    if (!data.isObject())
        return failure<Answer>(u"BaseMessageQrcodeModel: \"data\" of %1 is not an object"_s.arg(name));
    Result<Record> read = Record::fromJson(data.toObject());
    if (read.isLeft())
        return failure<Answer>(read.left());
    return success(Answer(PhoneMessageData(read.right())));
}

} // namespace

Result<std::optional<PhoneMessageData>> readPhoneMessageData(std::optional<MessageType> type, const QJsonValue &data)
{
    if (type == MessageType::confirmPeer)
        return readRecord<ConfirmPeer>(data, u"confirmPeer"_s);
    if (type == MessageType::verify)
        return readRecord<VerifyMobile>(data, u"verify"_s);
    // firstPeer, or no messageType, gives empty data without reading it, so any value there is
    // accepted.
    return success(std::optional<PhoneMessageData>());
}

Result<PhoneMessage> readPhoneMessage(QByteArrayView text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray(), &error);
    // Checked before isObject, so broken JSON reports the parser's error rather than "not a JSON
    // object".
    if (error.error != QJsonParseError::NoError)
        return failure<PhoneMessage>(u"The message is not JSON: %1"_s.arg(error.errorString()));
    if (!document.isObject())
        return failure<PhoneMessage>(u"The message is not a JSON object"_s);
    return PhoneMessage::fromJson(document.object(), readPhoneMessageData);
}

} // namespace exam

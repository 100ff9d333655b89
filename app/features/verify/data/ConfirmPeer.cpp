/*
 * Reads and writes the phone's pairing answer as {"canNext": bool}.
 */
#include "features/verify/data/ConfirmPeer.h"

#include "core/models/JsonFields.h"

using namespace Qt::StringLiterals;

namespace exam {

Result<ConfirmPeer> ConfirmPeer::fromJson(const QJsonObject &object)
{
    JsonFields fields(object, u"ConfirmPeer"_s);
    ConfirmPeer confirm;
    // require() records an error when the key is missing. result() then reports any recorded
    // error, so the false fallback is not meant to reach callers as an answer.
    if (fields.require(u"canNext"_s))
        confirm.canNext = fields.boolean(u"canNext"_s).value_or(false);
    return fields.result(confirm);
}

json::OrderedJson ConfirmPeer::toJson() const
{
    return json::OrderedJson::object({{u"canNext"_s, canNext}});
}

} // namespace exam

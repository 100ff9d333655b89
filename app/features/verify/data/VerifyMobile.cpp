/*
 * Reads and writes the phone's two check flags as JSON. Each field is first required and then read
 * as a boolean. JsonFields collects what went wrong, and its result call decides whether the
 * filled struct or an error is returned.
 */
#include "features/verify/data/VerifyMobile.h"

#include "core/models/JsonFields.h"

using namespace Qt::StringLiterals;

namespace exam {

Result<VerifyMobile> VerifyMobile::fromJson(const QJsonObject &object)
{
    JsonFields fields(object, u"VerifyMobile"_s);
    VerifyMobile verify;
    if (fields.require(u"faceVerfiy"_s))
        verify.faceVerfiy = fields.boolean(u"faceVerfiy"_s).value_or(false);
    if (fields.require(u"roomVerfiy"_s))
        verify.roomVerfiy = fields.boolean(u"roomVerfiy"_s).value_or(false);
    return fields.result(verify);
}

json::OrderedJson VerifyMobile::toJson() const
{
    return json::OrderedJson::object({
        {u"faceVerfiy"_s, faceVerfiy},
        {u"roomVerfiy"_s, roomVerfiy},
    });
}

} // namespace exam

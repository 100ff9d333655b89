/*
 * Serialises the pairing token's peer model as an ordered JSON object: the address list goes
 * through jsonout::value and both numbers go in unchanged.
 */
#include "features/verify/data/QrcodePeerModel.h"

#include "core/models/JsonOut.h"

using namespace Qt::StringLiterals;

namespace exam {

json::OrderedJson QrcodePeerModel::toJson() const
{
    return json::OrderedJson::object({
        {u"ips"_s, jsonout::value(ips)},
        {u"port"_s, port},
        {u"date"_s, date},
    });
}

} // namespace exam

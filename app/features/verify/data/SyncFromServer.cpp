/*
 * Serialises the desktop's greeting to a phone as an ordered JSON object, with its four fields
 * unchanged and in declaration order.
 */
#include "features/verify/data/SyncFromServer.h"

using namespace Qt::StringLiterals;

namespace exam {

json::OrderedJson SyncFromServer::toJson() const
{
    return json::OrderedJson::object({
        {u"pcName"_s, pcName},
        {u"userId"_s, userId},
        {u"examId"_s, examId},
        {u"timeStamp"_s, timeStamp},
    });
}

} // namespace exam

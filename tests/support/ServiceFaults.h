#pragma once

#include "core/localization/Translator.h"
#include "shared/http/HttpError.h"
#include "shared/http/HttpLimits.h"

#include <QJsonObject>

// How the local exam service fails an answer (scenarios without their path)
// and the texts the client words those failures with.
namespace exam::testing::faults {

// More than the 4 MiB a list of records may have, announced up front.
inline const QJsonObject oversized{
    {"fault", QJsonObject{{"kind", "huge"}, {"bytes", 5 * 1024 * 1024}, {"declareLength", true}}}};
inline const QJsonObject failing{{"status", 500}, {"body", QJsonObject{{"message", "down"}}}};
// The connection closes without an answer, as it does when the service is
// stopped.
inline const QJsonObject stopped{{"drop", true}};

inline QString tooLargeText()
{
    return HttpError::tooLarge(HttpLimits::recordList().maxBodyBytes).text();
}

inline QString serverErrorText()
{
    return Translator::instance().t(QStringLiteral("errors.status"), {{QStringLiteral("status"), 500}});
}

inline QString unreachableText()
{
    return HttpError::of(HttpError::Kind::Connection).text();
}

} // namespace exam::testing::faults

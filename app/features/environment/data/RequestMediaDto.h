#pragma once

#include "features/environment/data/RequestMediaType.h"
#include "json/OrderedJson.h"

namespace exam {

// The body of a proctor's media request; written to JSON only.
struct RequestMediaDto
{
    RequestMediaType type = RequestMediaType::CAMERA;
    qint64 studentId = 0;
    qint64 examId = 0;

    json::OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const RequestMediaDto &) const = default;
};

} // namespace exam

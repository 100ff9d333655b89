#pragma once

#include "features/environment/data/StreamTokenExamResponse.h"

namespace exam {

// The live rooms of an exam; only the private one is joined.
struct StreamExamResponse
{
    std::optional<StreamTokenExamResponse> publicRoom;
    std::optional<StreamTokenExamResponse> privateRoom;

    static Result<StreamExamResponse> fromJson(const QJsonObject &json);
    json::OrderedJson toJson() const; // both keys, null when absent
    QString toString() const;
    bool operator==(const StreamExamResponse &) const = default;
};

} // namespace exam

#pragma once

#include "features/exam/data/ExamUserTimeModel.h"
#include "features/exam/data/ExamWindow.h"
#include "features/exam/data/QuestionDetailModel.h"
#include "features/user/data/models/GroupModel.h"

#include <QList>

#include <chrono>

namespace exam {

class ServerClock;
using ExamClock = ServerClock;

// One exam as the server delivers it, with the status rules the catalogue
// and the entry screens decide on.
struct ExamModel
{
    std::optional<qint64> id;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QDateTime> startDate;
    std::optional<QDateTime> endDate;
    std::optional<qint64> duration; // minutes
    std::optional<qint64> totalScore;
    std::optional<qint64> passingScore;
    std::optional<QList<QuestionDetailModel>> questionDetails;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<UserModel> creator;
    std::optional<QDateTime> deletedAt;
    std::optional<QList<GroupModel>> groups;
    std::optional<QList<ExamUserTimeModel>> usersTime;

    static Result<ExamModel> fromJson(const QJsonObject &json);
    // All fifteen keys in field order, absent ones as null.
    json::OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const ExamModel &) const = default;

    // Status rules, evaluated against the clock on every call.
    bool isActive(const ExamClock &clock) const;
    bool isUpcoming(const ExamClock &clock) const;
    bool isCompleted(const ExamClock &clock) const;
    // Time until the start; zero once started, absent without both dates.
    std::optional<std::chrono::milliseconds> remainingTime(const ExamClock &clock) const;
    // The dates the rules compare the clock with. The server dates are
    // shifted by the clock's current offset, so a window taken before the
    // offset changes keeps the old one.
    ExamWindow window() const;

private:
    bool attemptEnded() const;
};

size_t qHash(const ExamModel &value, size_t seed = 0);

} // namespace exam

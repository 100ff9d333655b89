#pragma once

#include <QDateTime>

namespace exam {

// The clock the exam status rules read: the server-synchronised now, as a
// wall-clock reading in the same frame as DateHelper::toLocalTime.
class ExamClock
{
public:
    virtual ~ExamClock() = default;
    virtual QDateTime now() const = 0;
};

// The device's own clock, until the server time service takes over.
class DeviceExamClock : public ExamClock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace exam

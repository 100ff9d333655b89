#pragma once

#include "features/exam/domain/ExamClock.h"

namespace exam::test {

// A clock that reads what the test sets, as server wall-clock time.
class FixedClock : public ExamClock
{
public:
    explicit FixedClock(QDateTime now = {}) : _now(std::move(now)) {}
    QDateTime now() const override { return _now; }
    void set(QDateTime now) { _now = std::move(now); }

private:
    QDateTime _now;
};

} // namespace exam::test

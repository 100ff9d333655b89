#pragma once

#include <QObject>

#include <optional>

namespace exam {

// The first group of the exam selected in the catalogue, whose users a
// proctor sees. The exam feature, which builds on this one, supplies it.
class SelectedExamGroup : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The group's id; empty when no exam is selected, the exam has no group
    // or its first group carries no id.
    virtual std::optional<qint64> groupId() const = 0;
};

} // namespace exam

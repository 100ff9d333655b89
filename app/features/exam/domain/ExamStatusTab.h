#pragma once

#include <QObject>
#include <QString>

namespace exam {

// The catalogue's status tabs, in index order.
namespace ExamStatusTabEnum {
Q_NAMESPACE

enum class ExamStatusTab {
    activeExam,
    futureExam,
    finishedExam,
};
Q_ENUM_NS(ExamStatusTab)

} // namespace ExamStatusTabEnum

using ExamStatusTab = ExamStatusTabEnum::ExamStatusTab;

// "ExamStatusTab.activeExam"
QString examStatusTabText(ExamStatusTab tab);

} // namespace exam

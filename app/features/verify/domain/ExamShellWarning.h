#pragma once

#include "features/environment/data/SendExpulsionWarningResponseModel.h"

#include <QObject>
#include <QString>

namespace exam {

// How the exam shell shows a proctor's warning or expulsion: its title, the
// proctor's text, the icon in its badge and whether it sends the examinee
// out of the exam.
struct ExamShellWarning
{
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)
    Q_PROPERTY(QString iconName MEMBER iconName CONSTANT)
    // A critical warning's badge is red, every other one amber.
    Q_PROPERTY(bool critical MEMBER critical CONSTANT)
    Q_PROPERTY(bool expels MEMBER expels CONSTANT)
public:
    QString title;
    QString message;
    QString iconName;
    bool critical = false;
    bool expels = false;

    // An expulsion alone has the expulsion title; one that is both a
    // warning and an expulsion has the plain warning title and still expels.
    static ExamShellWarning from(const SendExpulsionWarningResponseModel &warning);

    bool operator==(const ExamShellWarning &) const = default;
};

} // namespace exam

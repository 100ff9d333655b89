/*
 * Turns a proctor's warning or expulsion message into what the exam shell displays: a translated
 * title, the message text, the badge icon and the critical and expelling flags.
 */
#include "features/verify/domain/ExamShellWarning.h"

#include "core/localization/Translator.h"

using namespace Qt::StringLiterals;

namespace exam {

ExamShellWarning ExamShellWarning::from(const SendExpulsionWarningResponseModel &warning)
{
    const std::optional<ActionType> action = warning.actionType;
    ExamShellWarning shown;
    // A missing action type matches neither value, so such a message does not expel and gets the
    // plain warning title.
    shown.expels = action == ActionType::EXPULSION || action == ActionType::BOTH;
    shown.title = Translator::instance().t(action == ActionType::EXPULSION ? u"examShell.exam_expulsion_warning"_s
                                                                           : u"examShell.exam_warning"_s);
    shown.message = warning.message.value_or(QString());
    shown.critical = warning.severity == SeverityLevel::CRITICAL;
    // The icon name follows the critical flag alone, whatever the action type.
    shown.iconName = shown.critical ? u"error"_s : u"warning"_s;
    return shown;
}

} // namespace exam

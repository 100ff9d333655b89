#include "features/exam/ExamFeature.h"

#include "core/router/ScreenRegistry.h"

using namespace Qt::StringLiterals;

namespace exam {

void registerExamFeature()
{
    ScreenRegistry &screens = ScreenRegistry::instance();
    screens.setRouteScreen(u"/home/commitmentRoute"_s, u"BaseCommitmentLetterPage"_s);
    screens.setRouteScreen(u"/home/examDetailRoute"_s, u"BaseDetailExamRole"_s);
    screens.setRouteScreen(u"/home/examQuestionRoute"_s, u"BaseExamQuestion"_s);
}

} // namespace exam

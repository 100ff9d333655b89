/*
 * Maps three home routes to their QML screens in the screen registry and binds the selected-exam
 * group provider. The group is built over the exam provider that the factory watches.
 */
#include "features/exam/ExamFeature.h"

#include "core/providers/ProviderContainer.h"
#include "core/router/ScreenRegistry.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/exam/domain/ExamSelectionGroup.h"
#include "features/user/UserProviders.h"

using namespace Qt::StringLiterals;

namespace exam {

void registerExamFeature()
{
    ScreenRegistry &screens = ScreenRegistry::instance();
    screens.setRouteScreen(u"/home/commitmentRoute"_s, u"BaseCommitmentLetterPage"_s);
    screens.setRouteScreen(u"/home/examDetailRoute"_s, u"BaseDetailExamRole"_s);
    screens.setRouteScreen(u"/home/examQuestionRoute"_s, u"BaseExamQuestion"_s);

    selectedExamGroupProvider.bind(
        [](ProviderRef &ref) { return new ExamSelectionGroup(ref.watch(examProviderProvider)); });
}

} // namespace exam

#include "ExamService.h"
#include "TestContainer.h"
#include "TestSupport.h"
#include "Wait.h"

#include "core/router/RouterProvider.h"
#include "features/auth/data/AuthRepositoryImpl.h"
#include "features/auth/screens/TeddyFormModel.h"

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

// The sign-in form's models as the screen holds them, against the local exam
// service: an identifier it does not know is said, as a sign-in with it
// would be, and logged once; no code is asked for.
TEST(SignInFailuresTest, AnUnknownIdentifierIsSaid)
{
    ExamService service;
    ASSERT_TRUE(service.isReady());
    TestContainer env(service);
    ProviderContainer::setCurrent(&env.container);
    Router *router = env.container.read(routerProvider);
    router->goNamed(u"auth"_s);
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == u"auth"_s; }));

    MessageCatcher messages;
    AuthBaseModel frame;
    QStringList shown;
    QObject::connect(&frame, &AuthBaseModel::failure, [&shown](const QString &text) { shown.append(text); });
    TeddyFormModel form;
    form.setIdentifier(u"9999999999"_s);
    form.submit();
    EXPECT_TRUE(waitUntil([&] { return !shown.isEmpty(); })) << "nothing is said";
    EXPECT_EQ(shown, QStringList{AuthRepositoryImpl::userNotFound});
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(service.requestPaths(), QStringList{u"/auth/exists"_s});
    EXPECT_EQ(router->currentRouteName(), u"auth"_s);
    EXPECT_EQ(messages.warnings().size(), 1) << messages.warnings().join(u"\n"_s).toStdString();
    ProviderContainer::setCurrent(nullptr);
}

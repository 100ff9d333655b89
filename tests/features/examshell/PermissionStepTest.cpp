/*
 * Tests the exam shell's permission step. Two table tests check PermissionStepState alone: when
 * canContinue holds, and what each of its seven cards shows. The PermissionStepTest fixture drives
 * a PermissionStepModel through a test container. Its SetUp stores a token, opens /permissionRoute
 * and installs a VPN channel that records each method it is asked for. open() places a platform in
 * the container and waits for the first readings. Each test then presses cards, continues or
 * signals a return to the foreground, and reads the marks back through the model's roles.
 */
#include "TestContainer.h"
#include "TestSupport.h"
#include "VpnChannel.h"

#include "core/localization/Translator.h"
#include "core/router/Router.h"
#include "core/router/RouterProvider.h"
#include "features/app_control/AppControlProviders.h"
#include "features/app_control/data/DesktopPermissionPlatform.h"
#include "features/app_control/domain/PermissionPlatform.h"
#include "features/app_control/domain/PermissionStepState.h"
#include "features/app_control/screens/PermissionStepModel.h"
#include "features/camera/domain/DevicePermissions.h"
#include "shared/vpn/VpnProviders.h"
#include "shared/vpn/VpnService.h"

#include <QAbstractItemModelTester>
#include <QScopeGuard>
#include <QSet>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

using Kind = PermissionCardEnum::Kind;
using Mark = PermissionCardEnum::Mark;

namespace {

// A platform that answers as it is told and notes what it was asked.
class ScriptedPlatform : public PermissionPlatform
{
public:
    // What status() reports for each permission; a permission with no entry reads as Denied.
    QMap<StepPermission, PermissionStatus> statuses;
    // What a request answers; the status when not given.
    QMap<StepPermission, PermissionStatus> requestAnswers;
    // When false, queryUsage fails instead of succeeding with 0.
    bool usageAnswers = true;
    // When false, both do-not-disturb readings fail instead of reporting their values.
    bool dndAnswers = true;
    bool dndAccessValue = false;
    bool dndOnValue = false;
    // An ordered log of requests, settings openings, usage queries and silence calls; status and
    // do-not-disturb readings are not logged, so tests compare only the actions taken.
    QStringList calls;

    void status(StepPermission permission, StatusAnswer done) override
    {
        done(statuses.value(permission, PermissionStatus::Denied));
    }
    void request(StepPermission permission, StatusAnswer done) override
    {
        calls.append(u"request "_s + enumKey(permission));
        // Falls back to the status. For example, with Camera Granted in statuses and Denied in
        // requestAnswers, request(Camera) logs "request Camera" and answers Denied.
        done(requestAnswers.value(permission, statuses.value(permission, PermissionStatus::Denied)));
    }
    void openAppSettings() override { calls.append(u"app settings"_s); }
    void queryUsage(const QDateTime &, const QDateTime &, Answer<int> done) override
    {
        calls.append(u"usage"_s);
        done(usageAnswers ? success(0) : failure<int>(u"no usage"_s));
    }
    void dndAccess(Answer<bool> done) override
    {
        done(dndAnswers ? success(dndAccessValue) : failure<bool>(u"no dnd"_s));
    }
    void dndEnabled(Answer<bool> done) override { done(dndAnswers ? success(dndOnValue) : failure<bool>(u"no dnd"_s)); }
    void setDndTotalSilence(Answer<Unit> done) override
    {
        calls.append(u"silence"_s);
        // Turns the switch on, so a later dndEnabled reading reports on; the do-not-disturb test
        // waits on that.
        dndOnValue = true;
        done(success(Unit{}));
    }
    // Opening the do-not-disturb settings always fails.
    void openDndSettings(Answer<Unit> done) override { done(failure<Unit>(u"no dnd"_s)); }

    static QString enumKey(StepPermission permission)
    {
        // The enum value's name as Qt's meta-object system registers it, for example "Camera";
        // this is the text after "request " in the calls log.
        return QString::fromLatin1(QMetaEnum::fromType<StepPermission>().valueToKey(int(permission)));
    }
};

// Devices that are present and granted; a request answers just as a status reading does.
class GrantingDevices : public DevicePermissions
{
public:
    bool isAvailable() const override { return true; }
    void status(PermissionDevice, Answer done) override { done(PermissionStatus::Granted); }
    void request(PermissionDevice device, Answer done) override { status(device, std::move(done)); }
    void openSettings() override {}
};

// A desktop's devices as plugged in: a device that is not there answers as
// the desktop answers it, permanently denied.
class PluggableDevices : public DevicePermissions
{
public:
    // Devices in this set read Granted and the rest PermanentlyDenied. Tests remove one before the
    // step opens and insert it again before pressing its card.
    QSet<PermissionDevice> present{PermissionDevice::Camera, PermissionDevice::Microphone};

    bool isAvailable() const override { return true; }
    void status(PermissionDevice device, Answer done) override
    {
        done(present.contains(device) ? PermissionStatus::Granted : PermissionStatus::PermanentlyDenied);
    }
    void request(PermissionDevice device, Answer done) override { status(device, std::move(done)); }
    void openSettings() override {}
};

QString t(const QString &key)
{
    // Keys are looked up under the "permission." prefix in the current locale, so expected texts
    // follow any locale change.
    return Translator::instance().t(u"permission."_s + key);
}

QMap<StepPermission, PermissionStatus> allGranted()
{
    // Maps each permission in PermissionStepState::permissions to Granted; the table cases start
    // from this and change one entry.
    QMap<StepPermission, PermissionStatus> map;
    for (StepPermission permission : PermissionStepState::permissions)
        map.insert(permission, PermissionStatus::Granted);
    return map;
}

TEST(PermissionStepRules, ContinueAndCards)
{
    struct Case
    {
        const char *name;
        QMap<StepPermission, PermissionStatus> statuses;
        bool vpn;
        bool usage;
        bool dndAccess;
        bool canContinue;
    };
    // allGranted with one permission given another status.
    auto without = [](StepPermission permission, PermissionStatus status) {
        QMap<StepPermission, PermissionStatus> map = allGranted();
        map.insert(permission, status);
        return map;
    };
    QMap<StepPermission, PermissionStatus> threeRead = allGranted();
    // Dropping Microphone's entry stands for a status not yet read, which must block continuing
    // just as a denial does.
    threeRead.remove(StepPermission::Microphone);
    // Continuing is expected only when all four statuses are Granted and both the VPN and usage
    // flags are true. The do-not-disturb access flag makes no difference, as the second case
    // shows.
    const QList<Case> cases{
        {"everything", allGranted(), true, true, false, true},
        {"do-not-disturb does not count", allGranted(), true, true, true, true},
        {"no statuses read yet", {}, true, true, false, false},
        {"one status missing", threeRead, true, true, false, false},
        {"camera denied", without(StepPermission::Camera, PermissionStatus::Denied), true, true, false, false},
        {"bluetooth permanently denied", without(StepPermission::BluetoothConnect, PermissionStatus::PermanentlyDenied),
         true, true, false, false},
        {"overlay restricted", without(StepPermission::SystemAlertWindow, PermissionStatus::Restricted), true, true,
         false, false},
        {"no VPN (the desktop)", allGranted(), false, true, false, false},
        {"usage not read", allGranted(), true, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PermissionStepState state;
        state.statuses = c.statuses;
        state.vpnRunning = c.vpn;
        state.usageAccess = c.usage;
        state.dndAccess = c.dndAccess;
        EXPECT_EQ(state.canContinue(), c.canContinue);

        const QList<PermissionCard> cards = state.cards();
        // Cards 0 to 3 follow PermissionStepState::permissions in order; cards 4, 5 and 6 are the
        // VPN, usage and do-not-disturb cards.
        ASSERT_EQ(cards.size(), 7);
        for (qsizetype i = 0; i < 4; ++i) {
            // A permission with no status counts as not granted. "no statuses read yet" therefore
            // expects all four cards Missing, each with an action and a description.
            const bool granted = c.statuses.value(PermissionStepState::permissions.at(i), PermissionStatus::Denied)
                                 == PermissionStatus::Granted;
            EXPECT_EQ(cards.at(i).mark, granted ? Mark::Granted : Mark::Missing) << i;
            EXPECT_EQ(cards.at(i).actionText.isEmpty(), granted) << i;
            EXPECT_EQ(cards.at(i).description.isEmpty(), granted) << i;
        }
        EXPECT_EQ(cards.at(4).mark, c.vpn ? Mark::Granted : Mark::Missing);
        EXPECT_EQ(cards.at(4).actionText, c.vpn ? QString() : t(u"open_vpn_settings"_s));
        EXPECT_EQ(cards.at(5).mark, c.usage ? Mark::Granted : Mark::Missing);
        EXPECT_EQ(cards.at(5).actionText, c.usage ? QString() : t(u"get_app_usage_permission"_s));
        // Without access, the do-not-disturb card is marked Info rather than Missing, in line with
        // its not blocking continuing.
        EXPECT_EQ(cards.at(6).mark, c.dndAccess ? Mark::Granted : Mark::Info);
    }
}

TEST(PermissionStepRules, DoNotDisturbCard)
{
    struct Case
    {
        bool access;
        bool on;
        QString action;
        QString icon;
        bool described;
    };
    // Without access, the card asks for the permission whatever the switch says. With access but
    // the switch off, it offers to enable the mode with an icon. With both, it offers nothing.
    const QList<Case> cases{
        {false, false, t(u"grant_dnd_permission"_s), {}, true},
        {false, true, t(u"grant_dnd_permission"_s), {}, true},
        {true, false, t(u"enable_dnd"_s), u"do_not_disturb_on"_s, false},
        {true, true, {}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.access << c.on);
        PermissionStepState state;
        state.dndAccess = c.access;
        state.dndOn = c.on;
        const PermissionCard card = state.cards().at(6);
        EXPECT_EQ(card.kind, Kind::DoNotDisturb);
        EXPECT_EQ(card.actionText, c.action);
        EXPECT_EQ(card.actionIcon, c.icon);
        EXPECT_EQ(!card.description.isEmpty(), c.described);
    }
}

class PermissionStepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        env = std::make_unique<TestContainer>(service);
        ASSERT_TRUE(storeToken(*env->tokens, TokenStore::accessTokenKey, u"token"_s));
        router = env->container.read(routerProvider);
        router->goNamed(u"/permissionRoute"_s);
        ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == u"/permissionRoute"_s; }));
        // Every VPN method name lands in vpnCalls. With vpnAnswer false the channel gives no
        // answer (nullopt); with true it answers success(true). Tests set vpnAnswer before calling
        // open().
        installVpnChannel(env->container, [this](const QString &method) {
            vpnCalls.append(method);
            return vpnAnswer ? std::optional<Result<QVariant>>(success(QVariant(true))) : std::nullopt;
        });
    }

    // A step on that platform, with its first readings done.
    std::unique_ptr<PermissionStepModel> open(PermissionPlatform *platform)
    {
        // The platform is placed in the container before the model is made.
        env->container.overrideWith(permissionPlatformProvider, platform);
        auto step = std::make_unique<PermissionStepModel>(&env->container);
        // Fatal mode aborts the test at the first breach of the item-model contract while the
        // cards change.
        tester = std::make_unique<QAbstractItemModelTester>(step->cards(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Collects every message the step shows, in order, for the tests to compare.
        step->connect(step.get(), &PermissionStepModel::message, [this](const QString &text) { said.append(text); });
        // The first readings count as done once the model is no longer busy and stopVpn has been
        // requested. The event queue is then drained so the marks reflect those readings.
        EXPECT_TRUE(waitUntil([&] { return !step->busy() && vpnCalls.contains(u"stopVpn"_s); }));
        EXPECT_TRUE(drainEvents());
        return step;
    }

    Mark markOf(PermissionStepModel &step, Kind kind)
    {
        // The row is int(kind), so the Kind values must match the card order.
        return Mark(step.cards()->data(step.cards()->index(int(kind)), PermissionCardList::MarkRole).toInt());
    }

    ExamService service;
    std::unique_ptr<TestContainer> env;
    std::unique_ptr<QAbstractItemModelTester> tester;
    Router *router = nullptr;
    QStringList vpnCalls;
    QStringList said;
    bool vpnAnswer = false;
};

TEST_F(PermissionStepTest, TheDesktopNeverLetsTheStepContinue)
{
    GrantingDevices devices;
    auto step = open(new DesktopPermissionPlatform(&devices));
    // Read at the start: the statuses, the VPN; the VPN asked to stop.
    EXPECT_EQ(vpnCalls, (QStringList{u"isVpnRunning"_s, u"stopVpn"_s}));
    for (Kind kind : {Kind::Bluetooth, Kind::Camera, Kind::Microphone, Kind::ScreenShare})
        EXPECT_EQ(markOf(*step, kind), Mark::Granted);
    EXPECT_EQ(markOf(*step, Kind::Vpn), Mark::Missing);
    EXPECT_EQ(markOf(*step, Kind::Usage), Mark::Missing);
    EXPECT_EQ(markOf(*step, Kind::DoNotDisturb), Mark::Info);

    step->press(int(Kind::Usage));
    ASSERT_TRUE(waitUntil([&] { return markOf(*step, Kind::Usage) == Mark::Granted; }));
    EXPECT_FALSE(step->canContinue());

    step->press(int(Kind::Vpn));
    ASSERT_TRUE(waitUntil([&] { return said.size() == 1; }));
    EXPECT_EQ(said, QStringList{t(u"vpn_settings_error"_s)});
    step->press(int(Kind::DoNotDisturb));
    ASSERT_TRUE(waitUntil([&] { return said.size() == 2; }));
    EXPECT_EQ(said.last(), t(u"dnd_settings_error"_s));
    // Moves the test clock 5000 ms on to check that no timer lets the step continue or leave its
    // route.
    env->advance(5'000);
    ASSERT_TRUE(drainEvents());
    EXPECT_FALSE(step->canContinue());
    EXPECT_EQ(router->currentRouteName(), u"/permissionRoute"_s);
}

TEST_F(PermissionStepTest, AMissingDeviceIsNamedAndReadAgainOnceItIsThere)
{
    // In the interface's language, which names the device.
    ASSERT_TRUE(Translator::instance().setLocale(u"fa_IR"_s));
    // Restores the English locale when the test ends, even after an assertion fails midway.
    const auto english = qScopeGuard([] { Translator::instance().setLocale(u"en_US"_s); });
    struct Case
    {
        const char *name;
        PermissionDevice missing;
        Kind card;
        Kind otherCard;
        QString deviceWord;
    };
    // Each case names the device's word in that locale; the other device stays plugged in and must
    // stay Granted.
    const QList<Case> cases{
        {"no camera", PermissionDevice::Camera, Kind::Camera, Kind::Microphone, u"دوربین"_s},
        {"no microphone", PermissionDevice::Microphone, Kind::Microphone, Kind::Camera, u"میکروفون"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PluggableDevices devices;
        devices.present.remove(c.missing);
        // open() waits for stopVpn to appear in vpnCalls, so an entry left from the previous case
        // would end that wait before this step's readings were done.
        vpnCalls.clear();
        auto step = open(new DesktopPermissionPlatform(&devices));
        auto role = [&](Kind kind, int role) { return step->cards()->data(step->cards()->index(int(kind)), role); };
        EXPECT_EQ(markOf(*step, c.card), Mark::Missing);
        const QString says = role(c.card, PermissionCardList::DescriptionRole).toString();
        EXPECT_TRUE(says.contains(c.deviceWord)) << says.toStdString();
        EXPECT_TRUE(says.contains(u"آزمون"_s)) << "says the exam needs it";
        EXPECT_EQ(role(c.card, PermissionCardList::ActionTextRole).toString(), t(u"check_device_again"_s));
        EXPECT_EQ(markOf(*step, c.otherCard), Mark::Granted);
        EXPECT_FALSE(step->canContinue());

        // Plugged in, then the card's button: read again, and granted.
        devices.present.insert(c.missing);
        // The device is back before the press, so the fresh reading finds it Granted and the
        // card's description empties.
        step->press(int(c.card));
        ASSERT_TRUE(waitUntil([&] { return markOf(*step, c.card) == Mark::Granted; }));
        EXPECT_TRUE(role(c.card, PermissionCardList::DescriptionRole).toString().isEmpty());
        EXPECT_TRUE(said.isEmpty());
        // The tester watches step's card model, so it is dropped before step is destroyed at the
        // end of the iteration.
        tester.reset();
    }
}

TEST_F(PermissionStepTest, AGrantingPlatformContinuesOnceTheUsageIsRead)
{
    // With the VPN reported as running and all statuses granted, only the usage reading blocks
    // continuing. Its press unblocks it, and continueStep then leads on to /appAnalyzerRoute.
    vpnAnswer = true;
    auto *platform = new ScriptedPlatform;
    platform->statuses = allGranted();
    auto step = open(platform);
    EXPECT_TRUE(step->state().vpnRunning);
    EXPECT_FALSE(step->canContinue()) << "the usage is read on its button only";

    step->press(int(Kind::Usage));
    ASSERT_TRUE(waitUntil([&] { return step->canContinue(); }));
    step->continueStep();
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == u"/appAnalyzerRoute"_s; }));
    EXPECT_TRUE(said.isEmpty());
}

TEST_F(PermissionStepTest, ContinueAsksAgainForWhatIsMissing)
{
    vpnAnswer = true;
    auto *platform = new ScriptedPlatform;
    platform->statuses = allGranted();
    platform->requestAnswers.insert(StepPermission::Camera, PermissionStatus::Denied);
    platform->requestAnswers.insert(StepPermission::Microphone, PermissionStatus::PermanentlyDenied);
    auto step = open(platform);
    // Clears the calls made while opening, so only those made by continueStep are compared.
    platform->calls.clear();

    step->continueStep();
    ASSERT_TRUE(waitUntil([&] { return said.size() == 1; }));
    EXPECT_EQ(said, QStringList{t(u"please_grant_required_permissions"_s)});
    // All four at once, the denied one once more, the settings for the other.
    const QStringList expected{u"request BluetoothConnect"_s,
                               u"request Camera"_s,
                               u"request Microphone"_s,
                               u"request SystemAlertWindow"_s,
                               u"request Camera"_s,
                               u"app settings"_s,
                               u"usage"_s};
    // The Camera request answers Denied, so Camera is asked once more. The Microphone request
    // answers PermanentlyDenied, so the app settings open instead. The usage reading comes last,
    // and the route stays put.
    EXPECT_EQ(platform->calls, expected);
    EXPECT_EQ(router->currentRouteName(), u"/permissionRoute"_s);
}

TEST_F(PermissionStepTest, DoNotDisturbGrantedWhileAwayShowsItsSwitch)
{
    auto *platform = new ScriptedPlatform;
    auto step = open(platform);
    EXPECT_EQ(markOf(*step, Kind::DoNotDisturb), Mark::Info);

    // Access is given on the platform while the step is not looking; nothing changes until the app
    // becomes active again.
    platform->dndAccessValue = true;
    // Returning to the foreground makes the step read the do-not-disturb state again.
    step->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(waitUntil([&] { return markOf(*step, Kind::DoNotDisturb) == Mark::Granted; }));
    const QModelIndex dnd = step->cards()->index(int(Kind::DoNotDisturb));
    EXPECT_EQ(step->cards()->data(dnd, PermissionCardList::ActionTextRole).toString(), t(u"enable_dnd"_s));

    step->press(int(Kind::DoNotDisturb));
    // Pressing the granted card asks the platform for total silence, which turns the switch on,
    // and the card then offers no action.
    ASSERT_TRUE(waitUntil([&] { return step->state().dndOn; }));
    EXPECT_TRUE(step->cards()->data(dnd, PermissionCardList::ActionTextRole).toString().isEmpty());
    EXPECT_TRUE(platform->calls.contains(u"silence"_s));
}

} // namespace

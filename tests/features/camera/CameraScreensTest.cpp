/*
 * Tests the camera, microphone and face-verification pages as the user meets them, with the whole
 * interface running against a local exam service. SetUp points the API at that service, puts a
 * memory token store, scripted permissions and scripted face models into the provider container,
 * and stores a freshly issued access token so the pages behind /home can load. Each test then
 * calls show() for a route and width, finds items by object name with polling waits, and works
 * them through their properties, signals and invokable methods. Most tests end by requiring that
 * QML logged no warnings.
 */
#include "Application.h"
#include "ExamService.h"
#include "FakeCamera.h"
#include "FixedRuntimeCheck.h"
#include "LayoutCheck.h"
#include "TestSupport.h"
#include "Wait.h"

#include "core/localization/Translator.h"
#include "core/router/RouterProvider.h"
#include "core/storage/MemoryTokenStore.h"
#include "core/storage/TokenStoreProvider.h"
#include "features/camera/CameraProviders.h"
#include "features/camera/domain/CameraService.h"
#include "features/camera/domain/DevicePermissions.h"
#include "features/camera/domain/MicrophoneLevel.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/ports/SessionFaceModels.h"
#include "features/verify/VerifyProviders.h"
#include "features/verify/domain/VerifyProvider.h"
#include "shared/http/ApiConfig.h"
#include "shared/inference/InferenceRuntimeCheck.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QtEndian>

#include <gtest/gtest.h>

#include <utility>

using exam::testing::ExamService;
using exam::testing::findVisible;
using exam::testing::waitUntil;

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

// Permissions as a test sets them; a request answers `requested`.
class ScriptedPermissions : public DevicePermissions
{
public:
    // Returned as is by isAvailable(); no shown code here reads it.
    bool available = true;
    // What status() answers for the camera. Tests set it before show() so the page reads it on
    // entry.
    PermissionStatus camera = PermissionStatus::Granted;
    // What status() answers for any device other than the camera.
    PermissionStatus microphone = PermissionStatus::Granted;
    // When set, request() writes it into the asked device's status before answering, so a grant
    // can succeed. When empty, a request answers the current status unchanged.
    std::optional<PermissionStatus> requested;
    // Counts openSettings() calls. The no-camera test requires it to stay 0, so looking again must
    // not open a settings page.
    int settingsOpened = 0;

    bool isAvailable() const override { return available; }
    // Answers synchronously, inside the call. PermissionDevice::Camera maps to `camera` and every
    // other device maps to `microphone`.
    void status(PermissionDevice device, Answer done) override
    {
        done(device == PermissionDevice::Camera ? camera : microphone);
    }
    // Goes through status() after the optional overwrite, so what a request answers and what later
    // status checks see always agree.
    void request(PermissionDevice device, Answer done) override
    {
        if (requested)
            (device == PermissionDevice::Camera ? camera : microphone) = *requested;
        status(device, std::move(done));
    }
    // Only counts the call; nothing is opened.
    void openSettings() override { ++settingsOpened; }
};

// Face models that load as a test says: at once (the default), or only when
// the test answers the held request.
class ScriptedFaceModels : public SessionFaceModels
{
public:
    // Counts prepareModels() calls, so a test can require that the models are loaded exactly once
    // per page start.
    int prepared = 0;
    // When true, prepareModels() keeps the callback in `held` and does not answer. The test then
    // decides when, and how, the load finishes.
    bool hold = false;
    // The callback kept while `hold` is set. A test invokes it with success or failure to finish
    // the load.
    SessionDone held;

    // By default it answers success at once, inside the call, so pages that do not care about
    // models go straight on.
    void prepareModels(const SessionDone &done) override
    {
        ++prepared;
        if (hold)
            held = done;
        else
            done(success(Unit{}));
    }
};

// Members are destroyed in reverse order of declaration. The engine and its window therefore go
// before the container, the service and the message catcher.
class CameraScreensTest : public ::testing::Test
{
protected:
    // Every override is made before the first page is shown, so any page that reads these
    // providers gets the scripted objects. The fixture keeps raw pointers to permissions and
    // models so tests can change them afterwards.
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        qputenv(ApiConfig::environmentVariable, service.baseUrl().toUtf8());
        ProviderContainer::setCurrent(&container);
        container.overrideWith(tokenStoreProvider, new MemoryTokenStore);
        permissions = new ScriptedPermissions;
        container.overrideWith(devicePermissionsProvider, permissions);
        models = new ScriptedFaceModels;
        container.overrideWith(faceVerifyProviderProvider, models);
        Translator::instance().initialise();
        // Asks the running service for tokens for the demo identifier. Storing its access token
        // lets the app start as a signed-in user.
        const QString token = service.issueTokens(ExamService::demoIdentifier).value(u"accessToken"_s).toString();
        ASSERT_TRUE(exam::testing::storeToken(*container.read(tokenStoreProvider), TokenStore::accessTokenKey, token));
    }

    // A fresh page of `location` in a window `width` wide.
    void show(const char *location, int width)
    {
        // The root is loaded only on the first show(); later calls in the same test reuse the same
        // engine and window.
        if (!window) {
            Application::loadRoot(engine);
            ASSERT_EQ(engine.rootObjects().size(), 1);
            window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        }
        // Going to /home before the target rebuilds the page even when the target is the route
        // already shown. Each call therefore gets a fresh page that reads the current permissions
        // and overrides.
        container.read(routerProvider)->go(u"/home"_s);
        window->resize(width, 800);
        // Waits until the window has taken the new width before routing, so the page is first laid
        // out at that width. The height is always 800.
        ASSERT_TRUE(waitUntil([&] { return window->width() == width; }));
        container.read(routerProvider)->go(QString::fromUtf8(location));
    }

    // Polls until a visible item with that object name appears. It returns nullptr if the wait
    // gives up, so callers assert on the result.
    QQuickItem *find(const QString &name)
    {
        QQuickItem *found = nullptr;
        waitUntil([&] { return (found = findVisible(window->contentItem(), name)) != nullptr; });
        return found;
    }
    // Looks the item up twice. It gives an empty string when no visible item has that name.
    QString textOf(const QString &name) { return find(name) ? find(name)->property("text").toString() : QString(); }
    // What QML itself complained about (the services' own error lines aside).
    QStringList qmlWarnings() const { return messages.warnings().filter(u"qml"_s, Qt::CaseInsensitive); }
    // Emits the item's `clicked` signal directly rather than sending a mouse click. The test fails
    // when the item is null or has no such signal.
    void click(QQuickItem *item) { ASSERT_TRUE(item && QMetaObject::invokeMethod(item, "clicked")); }

    // Declared first, so it is built before the service and the engine and catches their messages.
    exam::testing::MessageCatcher messages;
    ExamService service;
    ProviderContainer container;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    ScriptedPermissions *permissions = nullptr;
    ScriptedFaceModels *models = nullptr;
};

} // namespace

// Each width gets a fresh page through show(); the same window is reused.
TEST_F(CameraScreensTest, CameraAndMicrophonePageAtBothWidths)
{
    for (int width : {1280, 600}) {
        SCOPED_TRACE(width);
        show("/home/verifyDesktopRoute", width);
        ASSERT_NE(find(u"verifyDesktop"_s), nullptr);
        // Both granted at entry: continuing is allowed at once.
        QQuickItem *next = find(u"continueButton"_s);
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(waitUntil([&] { return next->property("enabled").toBool(); }));
    }
    EXPECT_EQ(qmlWarnings(), QStringList());
}

TEST_F(CameraScreensTest, MicrophoneRowShowsTheLiveLevel)
{
    // Overridden before show(), so the page's level row reads this instance.
    auto *microphone = new MicrophoneLevel;
    container.overrideWith(microphoneLevelProvider, microphone);
    show("/home/verifyDesktopRoute", 1280);
    QQuickItem *level = find(u"microphoneLevel"_s);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->property("value").toReal(), 0);
    // 512 signed 16-bit little-endian samples alternating between +3277 and -3277. That is a
    // square wave at about a tenth of the 32767 full scale.
    constexpr qsizetype samples = 512;
    QByteArray loud(samples * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(i % 2 ? -3277 : 3277, loud.data() + 2 * i);
    // The level is read right after feeding with no wait, so feeding must update the bound value
    // synchronously.
    microphone->feedPcm(loud);
    EXPECT_NEAR(level->property("value").toReal(), 2.0 / 3.0, 0.01);
    EXPECT_EQ(qmlWarnings(), QStringList());
}

TEST_F(CameraScreensTest, AnAbsentCameraSaysSoAndBlocksContinuing)
{
    // A permanently denied camera is what this page treats as no camera: continuing stays disabled
    // and tapping the row explains why.
    permissions->camera = PermissionStatus::PermanentlyDenied;
    show("/home/verifyDesktopRoute", 1280);
    QQuickItem *next = find(u"continueButton"_s);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->property("enabled").toBool());
    QMetaObject::invokeMethod(find(u"cameraRow"_s), "tapped");
    EXPECT_EQ(textOf(u"snackBarMessage"_s), u"هیچ دوربینای شناسایی نشد"_s);
    EXPECT_EQ(qmlWarnings(), QStringList());
}

TEST_F(CameraScreensTest, FacePageConfirmsWithTheSampleAndNeverScansWithoutAFace)
{
    // Denied rather than permanently denied, so the page asks on entry, gets refused, and shows
    // the permission dialog, not the no-camera one.
    permissions->camera = PermissionStatus::Denied;
    for (int width : {1280, 600}) {
        SCOPED_TRACE(width);
        show("/home/verifyfaceDesktopRoute", width);
        ASSERT_NE(find(u"verifyFaceDesktop"_s), nullptr);
        // Asked on entry and refused: the permission dialog.
        EXPECT_NE(find(u"permissionDialogText"_s), nullptr);
    }

    // Set again before the next fresh page, which reads it on entry.
    permissions->camera = PermissionStatus::Denied;
    show("/home/verifyfaceDesktopRoute", 1280);
    VerifyProvider *flow = container.read(verifyProviderProvider);
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->state().scanFaceState, std::nullopt);
    // The sample button confirms a scan without a live face. The check below requires that the
    // confirmation reaches the shared verify flow.
    click(find(u"sampleButton"_s));
    // The confirmed scan is the flow's, not only the page's.
    EXPECT_EQ(flow->state().scanFaceState, ScanFaceState::scaned);
    EXPECT_EQ(flow->state().verificationStep, VerificationStep::scanQrCode);
    // From now on a request succeeds, so the grant button's request switches the page to its
    // granted view.
    permissions->requested = PermissionStatus::Granted;
    click(find(u"grantButton"_s));
    EXPECT_EQ(textOf(u"scanButton"_s), u"ادامه"_s);
    EXPECT_EQ(textOf(u"progressText"_s), u"۱۰۰٪"_s);
    EXPECT_EQ(textOf(u"screenCardTitle"_s), u"هویت شما تایید شد"_s);
    // "Continue" moves the flow on to the room check, keeping the face state,
    // and stays on the page.
    click(find(u"scanButton"_s));
    EXPECT_TRUE(waitUntil([flow] { return flow->state().verificationStep == VerificationStep::scanEnvironment; }));
    EXPECT_EQ(flow->state().scanFaceState, ScanFaceState::scaned);
    EXPECT_NE(find(u"verifyFaceDesktop"_s), nullptr);
    EXPECT_EQ(qmlWarnings(), QStringList());
}

// A machine with no camera: the face page says, in the interface's language,
// that none was found, and offers to look again rather than a settings page
// the desktop does not have; once one is plugged in, looking again goes on.
TEST_F(CameraScreensTest, FacePageWithoutACameraSaysNoneWasFoundAndLooksAgain)
{
    // Switches to Persian for this test. The scope guard puts en_US back when the test ends,
    // including when an ASSERT returns early.
    ASSERT_TRUE(Translator::instance().setLocale(u"fa_IR"_s));
    const auto english = qScopeGuard([] { Translator::instance().setLocale(u"en_US"_s); });
    permissions->camera = PermissionStatus::PermanentlyDenied;
    show("/home/verifyfaceDesktopRoute", 1280);
    const QString said = textOf(u"noCameraDialogText"_s);
    EXPECT_EQ(said, Translator::instance().t(u"face_scan.no_camera_description"_s));
    EXPECT_TRUE(said.contains(u"دوربینی روی این دستگاه پیدا نشد"_s)) << said.toStdString();
    EXPECT_EQ(textOf(u"screenCardSubtitle"_s), u"دوربین پیدا نشد"_s);
    EXPECT_EQ(textOf(u"noCameraRetryButton"_s), u"بررسی دوباره"_s);
    EXPECT_EQ(findVisible(window->contentItem(), u"permissionDialogText"_s), nullptr);

    // Stands for a camera being plugged in. The retry button re-reads the status, and the test
    // checks that no settings page was opened.
    permissions->camera = PermissionStatus::Granted;
    click(find(u"noCameraRetryButton"_s));
    EXPECT_TRUE(waitUntil([this] { return !findVisible(window->contentItem(), u"permissionMissing"_s); }));
    EXPECT_NE(find(u"scanButton"_s), nullptr);
    EXPECT_EQ(permissions->settingsOpened, 0);
    EXPECT_EQ(qmlWarnings(), QStringList());
}

TEST_F(CameraScreensTest, FacePageWithoutAFaceKeepsItsScanButtonIdle)
{
    show("/home/verifyfaceDesktopRoute", 1280);
    ASSERT_NE(find(u"scanButton"_s), nullptr);
    EXPECT_EQ(textOf(u"faceOverlay"_s), u"No face detected"_s);
    click(find(u"scanButton"_s));
    EXPECT_EQ(textOf(u"scanButton"_s), u"ثبت چهره"_s);
    EXPECT_EQ(qmlWarnings(), QStringList());
}

TEST_F(CameraScreensTest, FaceScanPageShowsThePreviewAndWaitsForAFace)
{
    // A fake backend with one front-facing camera. Each page start adds a controller to `created`.
    auto *backend = new exam::testing::FakeCameraBackend;
    backend->cameras = {exam::testing::FakeCameraBackend::camera(u"front"_s, LensDirection::Front)};
    container.overrideWith(cameraBackendProvider, backend);
    for (int width : {600, 1280}) {
        SCOPED_TRACE(width);
        show("/home/verifyfaceRoute", width);
        ASSERT_NE(find(u"cameraFaceTest"_s), nullptr);
        ASSERT_NE(find(u"cameraPreview"_s), nullptr);
        // The last controller created belongs to the page opened in this round.
        auto *controller = qobject_cast<exam::testing::FakeCameraController *>(backend->created.last());
        ASSERT_NE(controller, nullptr);
        // A plain-colour frame holds no face, so the scan button must stay disabled and keep its
        // waiting text.
        QImage frame(320, 240, QImage::Format_RGB32);
        frame.fill(Qt::darkCyan);
        controller->feed(frame);
        QQuickItem *button = find(u"scanButton"_s);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->property("text").toString(),
                  Translator::instance().t(u"face_scan.waiting_for_face_detection"_s));
        EXPECT_FALSE(button->property("enabled").toBool());
        EXPECT_NE(find(u"guidanceBar"_s), nullptr);
        EXPECT_NE(find(u"progressSegment5"_s), nullptr);
    }
    EXPECT_EQ(qmlWarnings(), QStringList());
}

// The start in order: the models, then the user's face templates from the
// service, then the front camera; a failed model load ends it there, and
// when the inference runtime is what is missing the page says what and how
// to get it.
TEST_F(CameraScreensTest, FaceScanPageLoadsModelsThenTemplatesThenOpensTheCamera)
{
    auto *backend = new exam::testing::FakeCameraBackend;
    backend->cameras = {exam::testing::FakeCameraBackend::camera(u"front"_s, LensDirection::Front)};
    container.overrideWith(cameraBackendProvider, backend);
    // A runtime problem naming a missing library. It drives the case where the failure text must
    // include problem.text().
    const RuntimeProblem visualCppMissing{RuntimeProblem::Kind::VisualCppMissing,
                                          u"onnxruntime.dll"_s,
                                          u"C:/Program Files/Exam"_s,
                                          {u"vcruntime140.dll"_s},
                                          {}};
    // Three rounds: the load fails with no runtime problem, fails with the missing-library
    // problem, and succeeds.
    const std::pair<bool, RuntimeProblem> cases[] = {{false, {}}, {false, visualCppMissing}, {true, {}}};
    for (const auto &[loads, problem] : cases) {
        SCOPED_TRACE(std::to_string(loads) + " " + std::to_string(int(problem.kind)));
        container.overrideWith(inferenceRuntimeCheckProvider, new exam::testing::FixedRuntimeCheck(problem));
        models->prepared = 0;
        // Holds the model load, so the checks below see the page while the models are still
        // pending.
        models->hold = true;
        show("/home/verifyfaceRoute", 600);
        ASSERT_NE(find(u"cameraFaceTest"_s), nullptr);
        // Until the models answer, neither the face templates request nor the camera may start.
        ASSERT_TRUE(waitUntil([this] { return models->prepared == 1; }));
        EXPECT_TRUE(service.requestsTo(u"/users/my-face-embeddings"_s).isEmpty());
        EXPECT_TRUE(backend->created.isEmpty());

        // std::exchange takes the held callback and leaves `held` empty, so no later round can
        // call a stale one. The callback then answers success or failure.
        std::exchange(models->held, {})(loads ? success(Unit{}) : failure<Unit>(u"Model file not found"_s));
        if (loads) {
            EXPECT_TRUE(waitUntil([&] { return !backend->created.isEmpty(); }));
            EXPECT_EQ(service.requestsTo(u"/users/my-face-embeddings"_s).size(), 1);
            EXPECT_NE(find(u"cameraPreview"_s), nullptr);
        } else {
            // The step after the models would have been taken right away.
            QCoreApplication::processEvents();
            EXPECT_TRUE(service.requestsTo(u"/users/my-face-embeddings"_s).isEmpty());
            EXPECT_TRUE(backend->created.isEmpty());
            // The page says why instead of preparing for ever.
            QString why = Translator::instance().t(u"face_scan.models_failed"_s);
            // RuntimeProblem converts to true only when the check reports a problem; only then is
            // its text added on a new line.
            if (problem)
                why += u"\n"_s + problem.text();
            EXPECT_TRUE(waitUntil([&] { return textOf(u"placeholderText"_s) == why; }))
                << textOf(u"placeholderText"_s).toStdString();
        }
        // Checked after the answer as well, so the page's reaction to it must not start a second
        // load.
        EXPECT_EQ(models->prepared, 1);
    }
    EXPECT_EQ(qmlWarnings(), QStringList());
}

// Without a camera the page says so instead of preparing for ever.
TEST_F(CameraScreensTest, FaceScanPageWithoutACameraSaysSo)
{
    // A backend with an empty camera list, so the camera service must report that none was found.
    container.overrideWith(cameraBackendProvider, new exam::testing::FakeCameraBackend);
    show("/home/verifyfaceRoute", 600);
    ASSERT_NE(find(u"cameraPlaceholder"_s), nullptr);
    auto *camera = qobject_cast<CameraService *>(container.read(cameraServiceProvider));
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(waitUntil([camera] { return camera->state().errorMessage == u"No cameras found"_s; }));
    EXPECT_TRUE(waitUntil([&] { return textOf(u"placeholderText"_s) == u"No cameras found"_s; }));
    EXPECT_EQ(findVisible(window->contentItem(), u"cameraPlaceholderBusy"_s), nullptr);
    EXPECT_EQ(qmlWarnings(), QStringList());
}

// The camera pages take their share of the window at both sizes, inside
// it, with every control drawn at its full height: the camera and
// microphone card, the face page with its picture and without a camera
// (its dialog), and the narrow face scan with its preview.
TEST_F(CameraScreensTest, PagesTakeTheWindowAndControlsTheirHeightAtBothSizes)
{
    auto *backend = new exam::testing::FakeCameraBackend;
    backend->cameras = {exam::testing::FakeCameraBackend::camera(u"front"_s, LensDirection::Front)};
    container.overrideWith(cameraBackendProvider, backend);
    struct Case
    {
        const char *location;
        PermissionStatus camera;
        // Indexed in step with exam::testing::layoutSizes, which the loop below reads at 0 and 1.
        exam::testing::MainContent main[2]; // at 1280x720, at 600x900
    };
    const Case cases[] = {
        {"/home/verifyDesktopRoute",
         PermissionStatus::Granted,
         {{u"verifyDesktop"_s, 0.7, 0.8}, {u"verifyDesktop"_s, 0.9, 0.8}}},
        {"/home/verifyDesktopRoute",
         PermissionStatus::Granted,
         {{u"cameraRow"_s, 0.3, 0.05}, {u"cameraRow"_s, 0.6, 0.05}}},
        {"/home/verifyfaceDesktopRoute",
         PermissionStatus::Granted,
         {{u"faceDetectorView"_s, 0.5, 0.3}, {u"faceDetectorView"_s, 0.55, 0.25}}},
        {"/home/verifyfaceDesktopRoute",
         PermissionStatus::PermanentlyDenied,
         {{u"verifyFaceDesktop"_s, 0.7, 0.8}, {u"verifyFaceDesktop"_s, 0.9, 0.8}}},
        {"/home/verifyfaceRoute",
         PermissionStatus::Granted,
         {{u"cameraPreview"_s, 0.3, 0.5}, {u"cameraPreview"_s, 0.8, 0.4}}},
    };
    for (const Case &c : cases) {
        permissions->camera = c.camera;
        // show() only sets the width, with a height of 800. showAt then brings the window to the
        // full layout size before the fit check.
        for (int i = 0; i < 2; ++i) {
            const QSize size = exam::testing::layoutSizes[i];
            SCOPED_TRACE(std::string(c.location) + " " + c.main[i].name.toStdString() + " at "
                         + std::to_string(size.width()));
            show(c.location, size.width());
            ASSERT_NE(find(c.main[i].name), nullptr);
            ASSERT_TRUE(exam::testing::showAt(*window, size));
            // The preview shows again once the camera, let go between the
            // rounds, is back.
            ASSERT_NE(find(c.main[i].name), nullptr);
            EXPECT_TRUE(exam::testing::layoutFits(*window, c.main[i]));
        }
    }
    EXPECT_EQ(qmlWarnings(), QStringList());
}

TEST_F(CameraScreensTest, CameraFrameShowsAMessageOnlyWhenGiven)
{
    show("/home/verifyDesktopRoute", 600);
    // Builds the frame component on its own, outside any page. A page is shown first so the engine
    // has its root and window.
    QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Exam/Camera/screens/CameraFrame.qml"_s));
    ASSERT_EQ(component.status(), QQmlComponent::Ready) << component.errorString().toStdString();
    for (const QString &message : {QString(), u"Camera not available"_s}) {
        SCOPED_TRACE(message.toStdString());
        // The unique_ptr owns each created frame, so the frame is deleted at the end of its
        // iteration.
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({{u"side"_s, 240}, {u"message"_s, message}}));
        ASSERT_NE(object, nullptr) << component.errorString().toStdString();
        auto *frame = qobject_cast<QQuickItem *>(object.get());
        // Parented into the window's content so the frame is in the scene when findVisible
        // searches it.
        frame->setParentItem(window->contentItem());
        EXPECT_EQ(findVisible(frame, u"frameMessage"_s) != nullptr, !message.isEmpty());
        EXPECT_NE(findVisible(frame, u"frameOverlay"_s), nullptr);
        EXPECT_NE(findVisible(frame, u"scanLine"_s), nullptr);
        // With no message the implicit height equals the given side of 240. A message must add
        // more than 24 below it.
        if (message.isEmpty())
            EXPECT_EQ(frame->implicitHeight(), 240);
        else
            EXPECT_GT(frame->implicitHeight(), 240 + 24);
    }
    EXPECT_EQ(qmlWarnings(), QStringList());
}

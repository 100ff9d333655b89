/*
 * Brings up a signed-in client for benchmarks. The constructor starts a private exam service,
 * opens a world for one identifier and puts the token in an in-memory store. openConsole then
 * makes that container current, loads the main window and routes to an exam's details. Failures
 * land in _failure instead of being thrown, so callers check failure() after each step.
 */
#include "SignedInClient.h"

#include "Application.h"
#include "Features.h"

#include "core/localization/Translator.h"
#include "core/router/RouterProvider.h"
#include "core/storage/MemoryTokenStore.h"
#include "core/storage/TokenStoreProvider.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/media_manager/screens/FirstRunPreference.h"
#include "shared/http/ApiConfig.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSettings>

namespace exam::bench {

SignedInClient::SignedInClient(const QString &serviceDir, const QString &identifier)
{
    // An invalid temporary directory stops here, so start() never runs without a state folder.
    if (!_stateDir.isValid() || !_service.start(serviceDir, _stateDir.path())) {
        _failure = QStringLiteral("the exam service did not start");
        return;
    }
    _world = _service.signedInWorld(identifier);
    if (_world.id.isEmpty() || _world.accessToken.isEmpty()) {
        _failure = QStringLiteral("the exam service gave no world or token");
        return;
    }
    // The world's base URL goes into the API's environment variable before the features register.
    qputenv(exam::ApiConfig::environmentVariable, _world.baseUrl.toUtf8());
    exam::registerFeatures();
    auto *tokens = new exam::MemoryTokenStore;
    _container.overrideWith(exam::tokenStoreProvider, tokens);
    // The token goes into the same store object that the container now serves.
    tokens->write(exam::TokenStore::accessTokenKey, _world.accessToken, {});
}

QQuickWindow *SignedInClient::openConsole(QQmlApplicationEngine &engine, int examId)
{
    // Made current before anything loads, since the root window is built below.
    exam::ProviderContainer::setCurrent(&_container);
    // Stored as true so the window opens as it would on a later run.
    QSettings().setValue(exam::FirstRunPreference::key, true);
    exam::Translator::instance().initialise();
    exam::Application::loadRoot(engine);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window) {
        _failure = QStringLiteral("the main window did not load");
        return nullptr;
    }
    const QSize size(1280, 800);
    window->resize(size);
    // Waits up to 5 s for the resize to take effect; a timeout is ignored.
    waitFor([&] { return window->size() == size; }, 5000);
    exam::ExamProvider *exams = _container.read(exam::examProviderProvider);
    bool listed = false;
    // The callback only flags arrival; the list itself is read from the provider's state
    // afterwards.
    exams->getExams([&](const auto &) { listed = true; });
    if (!waitFor([&] { return listed; }, 30000)) {
        _failure = QStringLiteral("the exam list did not come");
        return nullptr;
    }
    // An absent list counts as empty; if no exam has examId, none is selected but the route still
    // changes.
    for (const exam::ExamModel &exam : exams->state().exams.value_or(QList<exam::ExamModel>()))
        if (exam.id == examId)
            exams->selectExam(exam);
    _container.read(exam::routerProvider)->go(QStringLiteral("/home/examDetailRoute"));
    return window;
}

} // namespace exam::bench

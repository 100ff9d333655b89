#pragma once

#include "LocalExamService.h"

#include "core/providers/ProviderContainer.h"

#include <QString>
#include <QTemporaryDir>

class QQmlApplicationEngine;
class QQuickWindow;

namespace exam::bench {

// The client's providers against a local exam service of their own, with one
// user signed in: the service started, a world opened, the API pointed at it,
// the features registered and the user's token in the container's store.
class SignedInClient
{
public:
    SignedInClient(const QString &serviceDir, const QString &identifier);

    // What did not work; empty when the client is ready.
    QString failure() const { return _failure; }
    LocalExamService &service() { return _service; }
    const LocalExamService::SignedInWorld &world() const { return _world; }
    exam::ProviderContainer &container() { return _container; }

    // The main window (1280 x 800, later runs' preferences, the translation
    // tables loaded) on the proctor console of the exam `examId`, its
    // providers current. Null, with failure() saying why, when the window or
    // the exam list did not come.
    QQuickWindow *openConsole(QQmlApplicationEngine &engine, int examId);

private:
    QTemporaryDir _stateDir;
    LocalExamService _service;
    LocalExamService::SignedInWorld _world;
    // Declared last, so the client's objects go before the service.
    exam::ProviderContainer _container;
    QString _failure;
};

} // namespace exam::bench

/*
 * Defines the exam feature's providers. Each factory takes what its object needs from the
 * container by watching, reading, listening to or acquiring other providers. The user source, the
 * catalogue and the session hooks are kept for the run. The repository, the catalogue rows and the
 * two companions are auto-disposed, and the companions are bare QObjects until another feature
 * binds its own.
 */
#include "features/exam/ExamProviders.h"

#include "core/router/RouterProvider.h"
#include "core/time/ClockProviders.h"
#include "features/exam/data/ExamRepositoryImpl.h"
#include "features/exam/domain/ExamCatalogueRows.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/exam/domain/ProfileExamUserSource.h"
#include "features/exam/domain/StandInExamSessionHooks.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/UserProvider.h"
#include "shared/http/HttpProviders.h"

namespace exam {

const Provider<ExamUserSource> examUserSourceProvider{
    "examUserSourceProvider", Lifetime::KeepAlive, [](ProviderRef &ref) -> ExamUserSource * {
        return new ProfileExamUserSource(ref.listener(profileProviderProvider), ref.acquire(userProviderProvider));
    }};

const Provider<ExamRepository> examRepositoryProvider{
    "examRepositoryProvider", Lifetime::AutoDispose,
    [](ProviderRef &ref) -> ExamRepository * { return new ExamRepositoryImpl(ref.watch(httpProvider)); }};

const Provider<ExamProvider> examProviderProvider{
    "examProviderProvider", Lifetime::KeepAlive, [](ProviderRef &ref) {
        // The status rules read the server clock.
        ServerClock *clock = ref.watch(serverClockProvider);
        // The repository is acquired lazily. The shared slot stays empty until ExamProvider first
        // calls the lambda. Each call acquires again and stores the result, which releases the
        // previous holder. The repository therefore lives as long as the lambda keeps a holder in
        // the slot.
        auto repository = std::make_shared<std::shared_ptr<ExamRepository>>();
        Acquire<ExamRepository> acquireRepository = ref.acquire(examRepositoryProvider);
        // The clock is wrapped in a shared_ptr whose deleter does nothing. ExamProvider can then
        // share it without ever deleting an object the container owns.
        return new ExamProvider(
            [repository, acquireRepository]() -> ExamRepository * {
                *repository = acquireRepository();
                return repository->get();
            },
            // The container owns the clock; watching it keeps it alive for as
            // long as the catalogue.
            std::shared_ptr<const ServerClock>(clock, [](const ServerClock *) {}));
    }};

const Provider<ExamCatalogueRows> examCatalogueRowsProvider{
    "examCatalogueRowsProvider", Lifetime::AutoDispose,
    [](ProviderRef &ref) { return new ExamCatalogueRows(ref.watch(examProviderProvider), ref.read(clockProvider)); }};

const BindableProvider<ExamSessionHooks> examSessionHooksProvider{
    "examSessionHooksProvider", Lifetime::KeepAlive,
    [](ProviderRef &ref) -> ExamSessionHooks * { return new StandInExamSessionHooks(ref.read(routerProvider)); }};

// A plain QObject does nothing by itself; it only gives the watch something to hold until the
// owning feature binds the real companion.
const BindableProvider<QObject> wideCatalogueCompanionProvider{"wideCatalogueCompanionProvider", Lifetime::AutoDispose,
                                                               [](ProviderRef &) { return new QObject; }};

const BindableProvider<QObject> narrowCatalogueCompanionProvider{
    "narrowCatalogueCompanionProvider", Lifetime::AutoDispose, [](ProviderRef &) { return new QObject; }};

} // namespace exam

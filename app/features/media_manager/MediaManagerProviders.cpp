/*
 * Declares the media manager's providers as a chain. The storage repository builds on the HTTP
 * provider, the storage service on the repository and the clock, and the model manager service on
 * the storage service. These three are auto-disposed; the file verdicts are kept alive and have no
 * dependencies.
 */
#include "features/media_manager/MediaManagerProviders.h"

#include "core/time/ClockProviders.h"
#include "features/media_manager/data/StorageRepositoryImpl.h"
#include "features/media_manager/domain/ModelFileVerdicts.h"
#include "features/media_manager/domain/ModelManagerService.h"
#include "features/media_manager/domain/StorageService.h"
#include "shared/http/HttpProviders.h"

namespace exam {

const Provider<StorageRepository> storageRepositoryProvider{
    "storageRepositoryProvider", Lifetime::AutoDispose,
    [](ProviderRef &ref) -> StorageRepository * { return new StorageRepositoryImpl(ref.watch(httpProvider)); }};

const Provider<StorageService> storageServiceProvider{
    "storageServiceProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
        // The service gets the repository both as an acquired instance and as a watcher, and gets
        // the clock through read rather than watch.
        return new StorageService(ref.acquire(storageRepositoryProvider), ref.watcher(storageRepositoryProvider),
                                  ref.read(clockProvider));
    }};

const Provider<ModelManagerService> modelManagerServiceProvider{
    "modelManagerServiceProvider", Lifetime::AutoDispose,
    [](ProviderRef &ref) { return new ModelManagerService(ref.watch(storageServiceProvider)); }};

const Provider<ModelFileVerdicts> modelFileVerdictsProvider{"modelFileVerdictsProvider", Lifetime::KeepAlive,
                                                            [](ProviderRef &) { return new ModelFileVerdicts; }};

} // namespace exam

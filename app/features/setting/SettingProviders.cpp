/*
 * Builds the settings objects: the repository over the shared HTTP client, the setting service
 * over an acquired repository and the server clock, and the clock service over the device clock
 * and the server clock. Each provider is AutoDispose.
 */
#include "features/setting/SettingProviders.h"

#include "core/time/ClockProviders.h"
#include "features/setting/data/SettingRepositoryImpl.h"
#include "features/setting/domain/ClockService.h"
#include "features/setting/domain/SettingService.h"
#include "shared/http/HttpProviders.h"

namespace exam {

const Provider<SettingRepositoryImpl> settingRepositoryProvider{
    "settingRepositoryProvider", Lifetime::AutoDispose,
    [](ProviderRef &ref) { return new SettingRepositoryImpl(ref.watch(httpProvider)); }};

const Provider<SettingService> settingServiceProvider{
    "settingServiceProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
        // The repository is passed as an acquirer rather than as a built object, so the service
        // takes hold of it per call.
        return new SettingService(ref.acquire(settingRepositoryProvider), ref.read(serverClockProvider));
    }};

const Provider<ClockService> clockServiceProvider{
    "clockServiceProvider", Lifetime::AutoDispose,
    [](ProviderRef &ref) { return new ClockService(ref.read(clockProvider), ref.read(serverClockProvider)); }};

} // namespace exam

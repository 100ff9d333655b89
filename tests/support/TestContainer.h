#pragma once

#include "ExamService.h"
#include "ManualDeviceClock.h"

#include "core/providers/ProviderContainer.h"
#include "core/storage/MemoryTokenStore.h"
#include "core/storage/TokenStoreProvider.h"
#include "shared/connectivity/ConnectivityProvider.h"
#include "shared/http/ApiConfig.h"
#include "Wait.h"

#include <QTemporaryFile>

namespace exam::testing {

// A provider container wired to one isolated world of the local exam
// service, with a memory token store and a device clock in virtual time.
struct TestContainer
{
    explicit TestContainer(ExamService &service)
    {
        qputenv(ApiConfig::environmentVariable, service.baseUrl().toUtf8());
        container.overrideWith(tokenStoreProvider, tokens);
        container.overrideWith(deviceClockProvider, clock);
    }

    // Moves virtual time on in one-second steps, letting each reachability
    // probe that starts on the way get its real answer before time moves on.
    void advance(int ms)
    {
        for (int left = ms; left > 0; left -= 1000) {
            clock->advance(std::min(left, 1000));
            waitUntil([this] {
                return !container.exists(connectivityProviderProvider)
                    || !container.read(connectivityProviderProvider)->isProbing();
            });
        }
    }

    ManualDeviceClock *clock = new ManualDeviceClock;
    MemoryTokenStore *tokens = new MemoryTokenStore;
    ProviderContainer container;
};

} // namespace exam::testing

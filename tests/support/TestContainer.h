#pragma once

#include "ExamService.h"
#include "ManualClock.h"
#include "Wait.h"

#include "core/providers/ProviderContainer.h"
#include "core/storage/MemoryTokenStore.h"
#include "core/storage/TokenStoreProvider.h"
#include "core/time/ClockProviders.h"
#include "shared/connectivity/ConnectivityProvider.h"
#include "shared/http/ApiConfig.h"

#include <QTemporaryFile>

namespace exam::testing {

// A provider container wired to one isolated world of the local exam
// service, with a memory token store and a clock in virtual time (every
// timer of the client, the socket's included, runs on it).
struct TestContainer
{
    // With EXAM_TEST_KEYRING=1 (set where a private keyring runs) the
    // tokens go to the real credential store instead of memory.
    explicit TestContainer(ExamService &service)
    {
        qputenv(ApiConfig::environmentVariable, service.baseUrl().toUtf8());
        if (qEnvironmentVariable("EXAM_TEST_KEYRING") == QLatin1String("1")) {
            tokens = container.read(tokenStoreProvider);
            // Each test starts with an empty store.
            int removed = 0;
            for (const QString &key : {TokenStore::accessTokenKey, TokenStore::refreshTokenKey})
                tokens->remove(key, [&removed](const std::optional<QString> &) { ++removed; });
            waitUntil([&removed] { return removed == 2; });
        } else
            container.overrideWith(tokenStoreProvider, tokens = new MemoryTokenStore);
        container.overrideWith(clockProvider, clock);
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

    ManualClock *clock = new ManualClock;
    TokenStore *tokens = nullptr;
    ProviderContainer container;
};

} // namespace exam::testing

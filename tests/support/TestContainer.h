#pragma once

#include "ExamService.h"
#include "ManualDeviceClock.h"

#include "core/providers/ProviderContainer.h"
#include "core/storage/MemoryTokenStore.h"
#include "core/storage/TokenStoreProvider.h"
#include "shared/http/ApiConfig.h"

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

    ManualDeviceClock *clock = new ManualDeviceClock;
    MemoryTokenStore *tokens = new MemoryTokenStore;
    ProviderContainer container;
};

} // namespace exam::testing

#pragma once

#include "core/providers/ProviderContainer.h"
#include "features/exam/data/ExamRepositoryImpl.h"
#include "features/exam/domain/ExamCatalogueRows.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/exam/domain/ExamUserSource.h"
#include "features/exam/domain/ProfileExamUserSource.h"
#include "shared/http/HttpProviders.h"
#include "core/helpers/DateHelper.h"
#include "core/time/TimeService.h"

namespace exam {

// The signed-in user for the exam screens.
inline const Provider<ExamUserSource> examUserSourceProvider{
    "examUserSourceProvider", Lifetime::KeepAlive,
    [](ProviderRef &ref) -> ExamUserSource * { return new ProfileExamUserSource(ref.container()); }};

// One repository over the shared HTTP client, while anything watches it.
inline const Provider<ExamRepository> examRepositoryProvider{
    "examRepositoryProvider", Lifetime::AutoDispose,
    [](ProviderRef &ref) -> ExamRepository * { return new ExamRepositoryImpl(ref.watch(httpProvider)); }};

// The status rules read the server-synchronised clock.
class TimeServiceExamClock : public ExamClock
{
public:
    QDateTime now() const override { return timeService().now(); }
};

// The exam list, tab and selection: kept for the whole run. It holds the
// repository from its first use on.
inline const Provider<ExamProvider> examProviderProvider{
    "examProviderProvider", Lifetime::KeepAlive, [](ProviderRef &ref) {
        // Server dates are shifted by the server clock's offset, so that they
        // compare with its wall-clock reading.
        DateHelper::setOffsetSource([] { return std::chrono::seconds(timeService().offsetSeconds()); });
        auto subscription = std::make_shared<ProviderSubscription>();
        ProviderContainer *container = &ref.container();
        return new ExamProvider(
            [container, subscription]() -> ExamRepository * {
                *subscription = container->watch(examRepositoryProvider);
                return subscription->get<ExamRepository>();
            },
            std::make_shared<TimeServiceExamClock>());
    }};

// The catalogue's rows, while a catalogue screen shows them.
inline const Provider<ExamCatalogueRows> examCatalogueRowsProvider{
    "examCatalogueRowsProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
        return new ExamCatalogueRows(ref.watch(examProviderProvider), TimerSource::system());
    }};

} // namespace exam

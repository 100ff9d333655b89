#include "features/environment/EnvironmentProviders.h"

#include "core/storage/TokenStoreProvider.h"
#include "core/time/ClockProviders.h"
#include "features/environment/data/ClockTimerFactory.h"
#include "features/environment/data/EnvironmentRepositoryImpl.h"
#include "features/environment/data/SocketEnvironmentRepositoryImpl.h"
#include "features/environment/domain/EnvironmentSocketService.h"
#include "features/environment/domain/MediaRequestTarget.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "shared/http/ApiConfig.h"
#include "shared/http/HttpProviders.h"

namespace exam {

const Provider<EnvironmentRepository> environmentRepositoryProvider{
    "environmentRepositoryProvider", Lifetime::AutoDispose, [](ProviderRef &ref) -> EnvironmentRepository * {
        HttpClient *client = ref.watch(httpProvider);
        client->raiseSendTimeout(120'000);
        return new EnvironmentRepositoryImpl(new EnvironmentApi(client));
    }};

const Provider<MediaRequestTarget> privateRoomMediaTargetProvider{
    "privateRoomMediaTargetProvider", Lifetime::AutoDispose,
    [](ProviderRef &) -> MediaRequestTarget * { return new UnavailableMediaRequestTarget; }};

const Provider<EnvironmentSocketService> environmentSocketServiceProvider{
    "environmentSocketServiceProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
        QPointer<ExamProvider> exams = ref.read(examProviderProvider);
        auto selectedExam = [exams]() -> std::optional<ExamModel> {
            return exams ? exams->state().selectedExam : std::nullopt;
        };
        return new EnvironmentSocketService(
            ref.acquire(environment::socketRepositoryProvider), ref.acquire(environmentRepositoryProvider),
            ref.acquire(privateRoomMediaTargetProvider), selectedExam, ref.read(clockProvider));
    }};

namespace environment {

const Provider<SocketEnvironmentRepository> socketRepositoryProvider{
    "environment.socketRepositoryProvider", Lifetime::AutoDispose,
    [](ProviderRef &ref) -> SocketEnvironmentRepository * {
        return new SocketEnvironmentRepositoryImpl(ApiConfig::baseUrl(), ref.read(tokenStoreProvider),
                                                   std::make_shared<ClockTimerFactory>(ref.read(clockProvider)));
    }};

} // namespace environment

} // namespace exam

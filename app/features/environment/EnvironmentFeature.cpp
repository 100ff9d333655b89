/*
 * Binds the exam session hooks provider to the environment's hooks, built from the environment
 * service, a listener on the private live room, and the result delivery.
 */
#include "features/environment/EnvironmentFeature.h"

#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentExamSessionHooks.h"
#include "features/environment/domain/EnvironmentService.h"
#include "features/environment/domain/results/ExamResultDelivery.h"
#include "features/exam/ExamProviders.h"

namespace exam {

void registerEnvironmentFeature()
{
    examSessionHooksProvider.bind([](ProviderRef &ref) -> ExamSessionHooks * {
        return new EnvironmentExamSessionHooks(ref.acquire(environmentServiceProvider),
                                               ref.listener(roomLivekitProviderProvider),
                                               ref.acquire(examResultDeliveryProvider));
    });
}

} // namespace exam

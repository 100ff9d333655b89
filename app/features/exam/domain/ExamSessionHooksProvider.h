/*
 * Provides the exam session hooks for the whole run as a StandInExamSessionHooks built on the
 * router that the container holds.
 */
#pragma once

#include "core/providers/ProviderContainer.h"
#include "core/router/RouterProvider.h"
#include "features/exam/domain/StandInExamSessionHooks.h"

namespace exam {

inline const Provider<ExamSessionHooks> examSessionHooksProvider{
    "examSessionHooksProvider", Lifetime::KeepAlive,
    [](ProviderRef &ref) -> ExamSessionHooks * { return new StandInExamSessionHooks(ref.read(routerProvider)); }};

} // namespace exam

#pragma once

#include "core/providers/ProviderContainer.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/exam/domain/ExamUserSource.h"

namespace exam {

// The signed-in user for the exam screens.
inline const Provider<ExamUserSource> examUserSourceProvider{
    "examUserSourceProvider", Lifetime::KeepAlive, [](ProviderRef &) { return new ExamUserSource; }};

// The exam list, tab and selection: kept for the whole run.
inline const Provider<ExamProvider> examProviderProvider{
    "examProviderProvider", Lifetime::KeepAlive, [](ProviderRef &) {
        return new ExamProvider([] { return static_cast<ExamRepository *>(nullptr); },
                                std::make_shared<DeviceExamClock>());
    }};

} // namespace exam

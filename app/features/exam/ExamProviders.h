#pragma once

#include "core/providers/Provider.h"

namespace exam {

class ExamCatalogueRows;
class ExamProvider;
class ExamRepository;
class ExamSessionHooks;
class ExamUserSource;

// The exam feature's providers; their factories (ExamProviders.cpp) hand
// each object what it uses.

// The signed-in user for the exam screens; kept for the run.
extern const Provider<ExamUserSource> examUserSourceProvider;
// One repository over the shared HTTP client, while anything watches it.
extern const Provider<ExamRepository> examRepositoryProvider;
// The exam list, tab and selection: kept for the whole run. It holds the
// repository from its first use on.
extern const Provider<ExamProvider> examProviderProvider;
// The catalogue's rows, while a catalogue screen shows them.
extern const Provider<ExamCatalogueRows> examCatalogueRowsProvider;
// What the exam pages ask of the proctoring session, which binds its own
// implementation when it registers (the exam feature cannot name it).
extern const BindableProvider<ExamSessionHooks> examSessionHooksProvider;
// What the wide and the narrow catalogue keep running while they are shown
// (the phone pairing's desktop and phone sides); bound by the feature that
// owns it, nothing until then.
extern const BindableProvider<QObject> wideCatalogueCompanionProvider;
extern const BindableProvider<QObject> narrowCatalogueCompanionProvider;

} // namespace exam

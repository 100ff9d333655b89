#pragma once

#include "core/providers/Provider.h"

namespace exam {

class ModelManagerService;
class ModelReadiness;
class StorageRepository;
class StorageService;

// The file transfer feature's providers; their factories
// (MediaManagerProviders.cpp) hand each object what it uses.

// The storage endpoints; one repository per HTTP client.
extern const Provider<StorageRepository> storageRepositoryProvider;
// Every file transfer of the application and the table of them.
extern const Provider<StorageService> storageServiceProvider;
// The model files in the models folder; keeps the transfer table alive.
extern const Provider<ModelManagerService> modelManagerServiceProvider;
// The verdict that the listed models are all in place, kept for the run.
extern const Provider<ModelReadiness> modelReadinessProvider;

} // namespace exam

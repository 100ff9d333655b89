#pragma once

#include "core/providers/Provider.h"

namespace exam {

class ModelManagerService;
class ModelFileVerdicts;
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
// The model files found whole, kept for the run.
extern const Provider<ModelFileVerdicts> modelFileVerdictsProvider;

} // namespace exam

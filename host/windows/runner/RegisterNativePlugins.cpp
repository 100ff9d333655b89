/*
 * Walks a fixed table of registrar names and registration functions, in table order. Each function
 * receives the registrar the engine returns for its name. Because every function is linked
 * directly, each library listed must be present for the program to start.
 */
#include "RegisterNativePlugins.h"

#include "FirebasePlugins.h"

#include "published_plugins/published_plugins.h"
#include "quillonet_plugin/quillonet_plugin_c_api.h"

#include <string>

namespace exam {
namespace {

using RegisterFunction = void (*)(EmbedderPluginRegistrarRef);

// One row: the registrar name passed to the engine, and the function that registers its plugin.
struct Registration
{
    const char *registrarName;
    RegisterFunction registerWithRegistrar;
};

// Every function here is a load-time import (or, for the two Firebase rows,
// part of this program): a missing library stops the program from starting.
const Registration registrations[] = {
    {"CameraPlugin", CameraPluginRegisterWithRegistrar},
    {"ConnectivityPlugin", ConnectivityPluginRegisterWithRegistrar},
    {"FileSelectorPlugin", FileSelectorPluginRegisterWithRegistrar},
    {"FirebaseAuthPluginCApi", FirebaseAuthPluginCApiRegisterWithRegistrar},
    {"FirebaseCorePluginCApi", FirebaseCorePluginCApiRegisterWithRegistrar},
    {"LocalizationPlugin", LocalizationPluginRegisterWithRegistrar},
    {"WebRtcPlugin", WebRtcPluginRegisterWithRegistrar},
    {"LiveKitPlugin", LiveKitPluginRegisterWithRegistrar},
    {"MediaPlaybackLibsPlugin", MediaPlaybackLibsPluginRegisterWithRegistrar},
    {"MediaPlaybackVideoPlugin", MediaPlaybackVideoPluginRegisterWithRegistrar},
    {"PermissionPlugin", PermissionPluginRegisterWithRegistrar},
    {"AudioRecorderPlugin", AudioRecorderPluginRegisterWithRegistrar},
    {"QuillonetPluginCApi", QuillonetPluginCApiRegisterWithRegistrar},
    {"UrlLauncherPlugin", UrlLauncherPluginRegisterWithRegistrar},
    {"VolumeControllerPlugin", VolumeControllerPluginRegisterWithRegistrar},
};

} // namespace

// Runs once per table row, in order, with no check on the returned registrar.
void registerNativePlugins(EmbedderEngineRef engine)
{
    for (const auto &row : registrations) {
        const std::string name(row.registrarName);
        row.registerWithRegistrar(EmbedderGetPluginRegistrar(engine, name.c_str()));
    }
}

} // namespace exam

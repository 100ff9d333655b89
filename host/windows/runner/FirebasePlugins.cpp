#include "FirebasePlugins.h"

#include "MethodChannel.h"
#include "Plugin.h"
#include "PluginRegistrar.h"

#include <memory>

namespace {

// The application never calls these channels; they are registered so that
// the engine knows them, and answer every call as not implemented.
class FirebasePlugin : public exam::embedder::Plugin
{
};

void registerFirebasePlugin(EmbedderPluginRegistrarRef handle, const char *channelName)
{
    auto *registrar = exam::embedder::PluginRegistrar::forHandle(handle);
    if (!registrar)
        return;
    exam::embedder::MethodChannel channel(registrar->messenger(), channelName);
    channel.setMethodCallHandler([](const auto &, auto result) { result->notImplemented(); });
    registrar->addPlugin(std::make_unique<FirebasePlugin>());
}

} // namespace

void FirebaseAuthPluginCApiRegisterWithRegistrar(EmbedderPluginRegistrarRef registrar)
{
    registerFirebasePlugin(registrar, "FirebaseAuthPluginCApi");
}

void FirebaseCorePluginCApiRegisterWithRegistrar(EmbedderPluginRegistrarRef registrar)
{
    registerFirebasePlugin(registrar, "FirebaseCorePluginCApi");
}

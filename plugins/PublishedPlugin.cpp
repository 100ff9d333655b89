// A registration library for one published plugin kind. The kind's real work
// is done inside the application; here the registrar gets a plugin object
// and a channel named after the registrar that answers "not implemented".
#include "MethodChannel.h"
#include "Plugin.h"
#include "PluginRegistrar.h"

#include <memory>

namespace {

class PublishedPlugin : public exam::embedder::Plugin
{
};

} // namespace

extern "C" __declspec(dllexport) void PLUGIN_REGISTER_FUNCTION(EmbedderPluginRegistrarRef handle)
{
    auto *registrar = exam::embedder::PluginRegistrar::forHandle(handle);
    if (!registrar)
        return;
    exam::embedder::MethodChannel channel(registrar->messenger(), PLUGIN_REGISTRAR_NAME);
    channel.setMethodCallHandler([](const auto &, auto result) { result->notImplemented(); });
    registrar->addPlugin(std::make_unique<PublishedPlugin>());
}

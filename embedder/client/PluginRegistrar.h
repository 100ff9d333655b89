#pragma once

#include "BinaryMessenger.h"
#include "Plugin.h"

#include "embedder/embedder.h"

#include <map>
#include <memory>
#include <vector>

namespace exam::embedder {

// Plugin-side object for one engine registrar: there is one per registrar
// handle, made on first request and destroyed when the engine destroys the
// registrar, taking its plugins and handlers with it.
class PluginRegistrar
{
public:
    // The registrar object of that handle (null for a null handle).
    static PluginRegistrar *forHandle(EmbedderPluginRegistrarRef handle);

    ~PluginRegistrar();
    PluginRegistrar(const PluginRegistrar &) = delete;
    PluginRegistrar &operator=(const PluginRegistrar &) = delete;

    BinaryMessenger *messenger() { return &_messenger; }
    EmbedderPluginRegistrarRef handle() const { return _handle; }
    void addPlugin(std::unique_ptr<Plugin> plugin) { _plugins.push_back(std::move(plugin)); }

private:
    explicit PluginRegistrar(EmbedderPluginRegistrarRef handle);
    static void destroyed(EmbedderPluginRegistrarRef handle);
    static std::map<EmbedderPluginRegistrarRef, std::unique_ptr<PluginRegistrar>> &all();

    EmbedderPluginRegistrarRef _handle;
    std::vector<std::unique_ptr<Plugin>> _plugins; // destroyed after the messenger's handlers
    BinaryMessenger _messenger;
};

} // namespace exam::embedder

#pragma once

#include "MethodChannel.h"
#include "Plugin.h"
#include "PluginRegistrar.h"

#include <memory>

namespace quillonet {

// Answers "getPlatformVersion" on the channel "quillonet" with the Windows
// version as the process sees it (which depends on its compatibility manifest).
class QuillonetPlugin : public exam::embedder::Plugin
{
public:
    static void registerWithRegistrar(exam::embedder::PluginRegistrar *registrar);

    QuillonetPlugin() = default;
    ~QuillonetPlugin() override = default;

    void handleMethodCall(const exam::embedder::MethodCall &call, std::unique_ptr<exam::embedder::MethodResult> result);
};

} // namespace quillonet

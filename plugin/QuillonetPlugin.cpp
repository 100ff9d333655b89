/*
 * Registers a plugin that answers the "quillonet" channel's "getPlatformVersion" call with a
 * coarse Windows version string, and exposes a C entry point that the host calls with its
 * registrar handle. The entry point turns the handle into a registrar object, registration gives
 * the plugin to that registrar, and each incoming call is routed to handleMethodCall, which
 * answers it exactly once.
 */
#include "QuillonetPlugin.h"

#include "quillonet_plugin/quillonet_plugin_c_api.h"

#include <windows.h>

#include <string>

namespace quillonet {
namespace {

// True when the running system's major version, minor version and service pack are each at least
// the given ones, as judged by VerifyVersionInfoW with a greater-or-equal condition on all three.
bool isWindowsVersionOrGreater(WORD major, WORD minor, WORD servicePackMajor)
{
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    info.dwMajorVersion = major;
    info.dwMinorVersion = minor;
    info.wServicePackMajor = servicePackMajor;
    DWORDLONG mask = 0;
    mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    return VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, mask) != FALSE;
}

std::string platformVersion()
{
    std::string version = "Windows ";
    // The checks run from newest down, because a Windows 10 system also passes the 6.2 and 6.1
    // tests; below 6.1 none match and the string ends at "Windows ".
    if (isWindowsVersionOrGreater(10, 0, 0))
        version += "10+";
    else if (isWindowsVersionOrGreater(6, 2, 0))
        version += "8";
    else if (isWindowsVersionOrGreater(6, 1, 0))
        version += "7";
    return version;
}

} // namespace

void QuillonetPlugin::registerWithRegistrar(exam::embedder::PluginRegistrar *registrar)
{
    if (!registrar)
        return;
    exam::embedder::MethodChannel channel(registrar->messenger(), "quillonet");
    auto plugin = std::make_unique<QuillonetPlugin>();
    // The raw pointer is taken before the unique_ptr is moved into the registrar, because the
    // moved-from pointer would be empty.
    channel.setMethodCallHandler(
        [plugin = plugin.get()](const auto &call, auto result) { plugin->handleMethodCall(call, std::move(result)); });
    registrar->addPlugin(std::move(plugin));
}

void QuillonetPlugin::handleMethodCall(const exam::embedder::MethodCall &call,
                                       std::unique_ptr<exam::embedder::MethodResult> result)
{
    if (call.method == "getPlatformVersion")
        result->success(platformVersion());
    else
        result->notImplemented();
}

} // namespace quillonet

void QuillonetPluginCApiRegisterWithRegistrar(EmbedderPluginRegistrarRef registrar)
{
    quillonet::QuillonetPlugin::registerWithRegistrar(exam::embedder::PluginRegistrar::forHandle(registrar));
}

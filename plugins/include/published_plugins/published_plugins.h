/*
 * Declares, with C linkage so that no name mangling applies, the registration entry points of
 * twelve separately built plugin libraries. Each takes the embedder's opaque registrar handle, and
 * each is marked dllimport, so a caller resolves it from that library rather than defining it.
 */
#pragma once

#include "embedder/embedder.h"

// Registration functions of the published plugin libraries, imported by name.
#ifdef __cplusplus
extern "C" {
#endif

// Each name here is matched against its library's export by the exact text alone, so renaming one
// on either side breaks the link.
__declspec(dllimport) void CameraPluginRegisterWithRegistrar(EmbedderPluginRegistrarRef registrar);
__declspec(dllimport) void ConnectivityPluginRegisterWithRegistrar(EmbedderPluginRegistrarRef registrar);
__declspec(dllimport) void FileSelectorPluginRegisterWithRegistrar(EmbedderPluginRegistrarRef registrar);
__declspec(dllimport) void LocalizationPluginRegisterWithRegistrar(EmbedderPluginRegistrarRef registrar);
__declspec(dllimport) void WebRtcPluginRegisterWithRegistrar(EmbedderPluginRegistrarRef registrar);
__declspec(dllimport) void LiveKitPluginRegisterWithRegistrar(EmbedderPluginRegistrarRef registrar);
__declspec(dllimport) void MediaPlaybackLibsPluginRegisterWithRegistrar(EmbedderPluginRegistrarRef registrar);
__declspec(dllimport) void MediaPlaybackVideoPluginRegisterWithRegistrar(EmbedderPluginRegistrarRef registrar);
__declspec(dllimport) void PermissionPluginRegisterWithRegistrar(EmbedderPluginRegistrarRef registrar);
__declspec(dllimport) void AudioRecorderPluginRegisterWithRegistrar(EmbedderPluginRegistrarRef registrar);
__declspec(dllimport) void UrlLauncherPluginRegisterWithRegistrar(EmbedderPluginRegistrarRef registrar);
__declspec(dllimport) void VolumeControllerPluginRegisterWithRegistrar(EmbedderPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

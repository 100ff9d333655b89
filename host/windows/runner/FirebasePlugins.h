#pragma once

#include "embedder/embedder.h"

// The Firebase authentication and core plugins are part of this program and
// exported from it by name, like the plugin libraries' functions.
extern "C" {
__declspec(dllexport) void FirebaseAuthPluginCApiRegisterWithRegistrar(EmbedderPluginRegistrarRef registrar);
__declspec(dllexport) void FirebaseCorePluginCApiRegisterWithRegistrar(EmbedderPluginRegistrarRef registrar);
}

/*
 * Declares the C-linkage function the host calls to register this plugin; the macro exports it
 * when the plugin library itself is built and imports it everywhere else.
 */
#pragma once

#include "embedder/embedder.h"

#ifdef QUILLONET_PLUGIN_BUILDING
#define QUILLONET_PLUGIN_EXPORT __declspec(dllexport)
#else
#define QUILLONET_PLUGIN_EXPORT __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

QUILLONET_PLUGIN_EXPORT void QuillonetPluginCApiRegisterWithRegistrar(EmbedderPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

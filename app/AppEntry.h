#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The application's one entry: builds the application object and runs the
// UI event loop until the main window closes. Returns the process exit code.
__attribute__((visibility("default"))) int exam_app_run(int argc, char *argv[]);

#ifdef _WIN32
struct EmbedderEngineState;
// The entry the Windows host program's engine calls, by its default name:
// starts the client inside the engine's view and returns at once.
__declspec(dllexport) void EmbedderApplicationMain(struct EmbedderEngineState *engine, int argc, const char **argv);
#endif

#ifdef __cplusplus
}
#endif

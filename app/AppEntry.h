#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The application's one entry: builds the application object and runs the
// UI event loop until the main window closes. Returns the process exit code.
__attribute__((visibility("default"))) int exam_app_run(int argc, char *argv[]);

#ifdef __cplusplus
}
#endif

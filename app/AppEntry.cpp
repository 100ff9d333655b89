/*
 * Forwards the C entries to the application: the plain run and, on Windows, the host engine's
 * start.
 */
#include "AppEntry.h"

#include "Application.h"

#ifdef _WIN32
#include "EngineHost.h"
#endif

int exam_app_run(int argc, char *argv[])
{
    return exam::Application::run(argc, argv);
}

#ifdef _WIN32
void EmbedderApplicationMain(EmbedderEngineState *engine, int argc, const char **argv)
{
    exam::EngineHost::start(engine, argc, argv);
}
#endif

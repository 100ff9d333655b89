#include "AppEntry.h"

#include "core/app/Application.h"

int exam_app_run(int argc, char *argv[])
{
    return exam::Application::run(argc, argv);
}

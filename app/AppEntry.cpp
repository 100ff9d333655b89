#include "AppEntry.h"

#include "Application.h"

int exam_app_run(int argc, char *argv[])
{
    return exam::Application::run(argc, argv);
}

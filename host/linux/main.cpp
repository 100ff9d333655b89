#include "AppEntry.h"

// The launcher only hands control to the application library; the
// application ignores the command line, as on Windows.
int main(int argc, char *argv[])
{
    return exam_app_run(argc, argv);
}

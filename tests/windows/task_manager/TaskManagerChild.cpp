// A program that only waits to be ended; the process-list tests start it and
// find it by its name, description and icon.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    Sleep(INFINITE);
    return 0;
}

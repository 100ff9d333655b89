// Stand-in dwmapi.dll for tests: every DwmSetWindowAttribute call is
// appended as "set <attribute> <value>" to the file named by EXAM_DWM_RECORD.
#include <windows.h>

#include <cstdio>
#include <cstring>

extern "C" {

HRESULT WINAPI DwmSetWindowAttribute(HWND, DWORD attribute, LPCVOID data, DWORD size)
{
    wchar_t path[MAX_PATH];
    // If the variable is unset (0) or longer than the buffer (n ≥ MAX_PATH), nothing is recorded,
    // but the call still succeeds.
    const DWORD n = GetEnvironmentVariableW(L"EXAM_DWM_RECORD", path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return S_OK;
    DWORD value = 0;
    // Copies at most four bytes. Smaller data leaves the upper bytes of value at zero.
    std::memcpy(&value, data, size < sizeof(value) ? size : sizeof(value));
    // Opened for appending, so every call adds one line to the same file.
    if (FILE *file = _wfopen(path, L"ab")) {
        std::fprintf(file, "set %lu %lu %lu\n", attribute, value, size);
        std::fclose(file);
    }
    return S_OK;
}

HRESULT WINAPI DwmGetWindowAttribute(HWND, DWORD, PVOID, DWORD)
{
    return E_NOTIMPL;
}

// Reports composition as off.
HRESULT WINAPI DwmIsCompositionEnabled(BOOL *enabled)
{
    if (enabled)
        *enabled = FALSE;
    return S_OK;
}

HRESULT WINAPI DwmExtendFrameIntoClientArea(HWND, const void *)
{
    return S_OK;
}

HRESULT WINAPI DwmFlush()
{
    return S_OK;
}

BOOL WINAPI DwmDefWindowProc(HWND, UINT, WPARAM, LPARAM, LRESULT *)
{
    return FALSE;
}

// Reports colour 0 as opaque.
HRESULT WINAPI DwmGetColorizationColor(DWORD *color, BOOL *opaque)
{
    if (color)
        *color = 0;
    if (opaque)
        *opaque = TRUE;
    return S_OK;
}
}

/* Wine 8 lacks bcryptprimitives.dll, from which LiveKit's SDK core imports
 * ProcessPrng (Windows 10 and later have it). This stand-in gives the same
 * over RtlGenRandom, for the tests under Wine only: it lives in a folder of
 * its own that only the tests name, never in the program's. */
#include <windows.h>

BOOLEAN NTAPI SystemFunction036(PVOID buffer, ULONG length); /* RtlGenRandom */

__declspec(dllexport) BOOL WINAPI ProcessPrng(PBYTE data, SIZE_T size)
{
    while (size > 0) {
        const ULONG chunk = size > 0x10000000 ? 0x10000000 : (ULONG)size;
        if (!SystemFunction036(data, chunk))
            return FALSE;
        data += chunk;
        size -= chunk;
    }
    return TRUE;
}

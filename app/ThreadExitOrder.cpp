// The order in which a thread that ends lets go of its thread_local
// variables, in every process that loads the client library on Windows.
//
// MinGW's runtime keeps thread_local variables in storage that libgcc
// allocates per thread and frees from a thread-end callback of winpthreads
// (a key destructor); libstdc++ runs the variables' destructors from another
// such callback. winpthreads calls them in the order in which their keys
// were made, and libgcc makes its key at the first thread_local use, which
// the library's own static initialisation reaches (protobuf's, at the first
// priority) before any destructor is registered. Every thread that ended
// then ran its destructors over storage already freed: Qt keeps its
// regular-expression JIT stack in a thread_local, so any thread that had
// matched an expression (a thread-pool worker, the live room's) read a freed
// pointer as it ended and now and then faulted. Under Wine the fault is
// swallowed with winpthreads' key lock still held, and the process never
// ends: libstdc++ waits for that lock as it unloads, after the window has
// gone. On Windows the same fault ends the program with a crash.
//
// Registering a destructor before the library's static initialisation makes
// libstdc++'s key the first: a thread's destructors run, then its storage
// goes.
#include <windows.h>

#include <cxxabi.h>

namespace {

void nothingToDestroy(void *) {}

void NTAPI destructorsBeforeStorage(PVOID, DWORD reason, PVOID)
{
    if (reason != DLL_PROCESS_ATTACH)
        return;
    static char anchor;
    __cxxabiv1::__cxa_thread_atexit(&nothingToDestroy, &anchor, nullptr);
}

} // namespace

// A TLS callback: the loader calls it once the library's imports (libstdc++
// among them) are initialised and before the library's entry point runs its
// static initialisers.
extern "C" __attribute__((section(".CRT$XLE"), used))
const PIMAGE_TLS_CALLBACK examDestructorsBeforeStorage = destructorsBeforeStorage;

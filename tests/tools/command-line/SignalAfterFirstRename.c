// Loaded ahead of the C library into a program that a case runs: sends the program SIGTERM as soon as its
// first rename is done, as a user's signal may come at that moment.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

__attribute__((visibility("default"))) int rename(const char* from, const char* to)
{
    static int (*next)(const char*, const char*);
    static int signalled;
    if (!next)
        next = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    const int result = next(from, to);
    if (!signalled) {
        signalled = 1;
        kill(getpid(), SIGTERM);
    }
    return result;
}

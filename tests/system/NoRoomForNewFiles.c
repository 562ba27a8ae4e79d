// Loaded ahead of the C library into a program that a case runs: the folder that NO_ROOM_FOLDER names
// takes no new file, as one on a full file system takes none. Files that are there open as before.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

/// Whether `path` would be made in the full folder.
static int IsRefused(const char* path, int flags)
{
    const char* folder = getenv("NO_ROOM_FOLDER");
    if (!(flags & O_CREAT) || !folder || !*folder)
        return 0;
    const size_t length = strlen(folder);
    return strncmp(path, folder, length) == 0 && path[length] == '/' && !strchr(path + length + 1, '/');
}

typedef int (*OpenAt)(int, const char*, int, ...);

static int Open(int folder, const char* path, int flags, mode_t mode)
{
    if (IsRefused(path, flags)) {
        errno = ENOSPC;
        return -1;
    }
    static OpenAt next;
    if (!next)
        next = (OpenAt)dlsym(RTLD_NEXT, "openat");
    return next(folder, path, flags, mode);
}

static mode_t ModeOf(int flags, va_list arguments)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(arguments, int) : 0;
}

#define TQ_OPEN(name)                                                                 \
    __attribute__((visibility("default"))) int name(const char* path, int flags, ...) \
    {                                                                                 \
        va_list arguments;                                                            \
        va_start(arguments, flags);                                                   \
        const mode_t mode = ModeOf(flags, arguments);                                 \
        va_end(arguments);                                                            \
        return Open(AT_FDCWD, path, flags, mode);                                     \
    }
#define TQ_OPENAT(name)                                                                           \
    __attribute__((visibility("default"))) int name(int folder, const char* path, int flags, ...) \
    {                                                                                             \
        va_list arguments;                                                                        \
        va_start(arguments, flags);                                                               \
        const mode_t mode = ModeOf(flags, arguments);                                             \
        va_end(arguments);                                                                        \
        return Open(folder, path, flags, mode);                                                   \
    }

TQ_OPEN(open)
TQ_OPEN(open64)
TQ_OPENAT(openat)
TQ_OPENAT(openat64)

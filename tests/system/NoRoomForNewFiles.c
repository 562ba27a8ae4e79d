// Loaded ahead of the C library into a program that a case runs: the folder that NO_ROOM_FOLDER names
// lies on a file system with room for NO_ROOM_FREE_FILES more files (none when unset), as one that has
// run out of inodes. A file that is removed there gives its room back. Files that are there open as
// before.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static long freeFiles = -1; // read from the environment at the first use

/// Whether `path`, taken from `folder`, lies straight in the full folder.
static int IsInFullFolder(int folder, const char* path)
{
    const char* full = getenv("NO_ROOM_FOLDER");
    if (!full || !*full || (path[0] != '/' && folder != AT_FDCWD))
        return 0;
    const size_t length = strlen(full);
    return strncmp(path, full, length) == 0 && path[length] == '/' && !strchr(path + length + 1, '/');
}

/// How many more files the folder takes. Call with the lock held.
static long* FreeFiles(void)
{
    if (freeFiles < 0) {
        const char* count = getenv("NO_ROOM_FREE_FILES");
        freeFiles = count ? strtol(count, NULL, 10) : 0;
    }
    return &freeFiles;
}

typedef int (*OpenAt)(int, const char*, int, ...);
typedef int (*UnlinkAt)(int, const char*, int);

static int Open(int folder, const char* path, int flags, mode_t mode)
{
    static OpenAt next;
    if (!next)
        next = (OpenAt)dlsym(RTLD_NEXT, "openat");
    if (!(flags & O_CREAT) || !IsInFullFolder(folder, path))
        return next(folder, path, flags, mode);

    pthread_mutex_lock(&lock);
    struct stat status;
    const int isNew = fstatat(folder, path, &status, AT_SYMLINK_NOFOLLOW) != 0;
    int opened = -1;
    if (isNew && *FreeFiles() == 0)
        errno = ENOSPC;
    else if ((opened = next(folder, path, flags, mode)) >= 0 && isNew)
        --*FreeFiles();
    pthread_mutex_unlock(&lock);
    return opened;
}

static int Unlink(int folder, const char* path, int flags)
{
    static UnlinkAt next;
    if (!next)
        next = (UnlinkAt)dlsym(RTLD_NEXT, "unlinkat");
    if (!IsInFullFolder(folder, path))
        return next(folder, path, flags);
    pthread_mutex_lock(&lock);
    const int removed = next(folder, path, flags);
    if (removed == 0)
        ++*FreeFiles();
    pthread_mutex_unlock(&lock);
    return removed;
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

__attribute__((visibility("default"))) int unlink(const char* path)
{
    return Unlink(AT_FDCWD, path, 0);
}

__attribute__((visibility("default"))) int unlinkat(int folder, const char* path, int flags)
{
    return Unlink(folder, path, flags);
}

// The C library's own remove reaches its unlink inside, where this one cannot stand in.
__attribute__((visibility("default"))) int remove(const char* path)
{
    struct stat status;
    if (IsInFullFolder(AT_FDCWD, path) && lstat(path, &status) == 0 && !S_ISDIR(status.st_mode))
        return Unlink(AT_FDCWD, path, 0);
    static int (*next)(const char*);
    if (!next)
        next = (int (*)(const char*))dlsym(RTLD_NEXT, "remove");
    return next(path);
}

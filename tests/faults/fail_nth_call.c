/*
 * Makes one file-system call of a program fail, for the fault sweep
 * (fault_sweep_test.py). Loaded with LD_PRELOAD, it stands in front of the C
 * library's calls on files and counts them, from 1, across the process and
 * its threads:
 *
 *   VXR_FAULT_CALL=N      the N-th call fails (0 or unset: none does)
 *   VXR_FAULT_ERRNO=E     with this error: EIO, ENOSPC, EDQUOT, EACCES, EROFS,
 *                         ELOOP, EPERM, EFBIG or a number (default EIO)
 *   VXR_FAULT_MODE=M      once (default): only the N-th call fails;
 *                         sticky: every call from the N-th on fails;
 *                         short: the N-th call, when it is a read or write of
 *                         two bytes or more, moves half of them, and nothing
 *                         fails
 *   VXR_FAULT_COUNT=PATH  at exit, PATH gets the number of calls on its first
 *                         line, and on its second the names of the calls in
 *                         their order (the first kMaxNamed of them)
 *
 * Counting starts in this library's constructor. The dynamic loader opens
 * and maps the libraries with system calls of its own, which never pass
 * through here; calls on descriptors 0 to 2 (the pipes of whoever runs the
 * program) pass uncounted, and so does the count file itself. A failed call
 * does nothing and returns the call's failure with errno set.
 *
 * A call does only what is async-signal-safe: atomics, plain stores and the
 * real call. getenv and dlsym run in the constructor, before the program's
 * own code (or, for a call another library's constructor makes earlier, on
 * that first use).
 */
#undef _FORTIFY_SOURCE
#define _GNU_SOURCE

#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/vfs.h>
#include <unistd.h>

enum { kMaxNamed = 1 << 16 };

enum Mode { kOnce, kSticky, kShort };
enum Verdict { kPass, kFail, kShortTransfer };

static int active;
static unsigned long failAt;
static int failErrno = EIO;
static enum Mode mode = kOnce;
static char countPath[4096];
static unsigned long calls;
static const char* names[kMaxNamed];

typedef void (*Function)(void);

static Function Next(Function* slot, const char* name)
{
    Function next = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    if (next == NULL) {
        void* found = dlsym(RTLD_NEXT, name);
        memcpy(&next, &found, sizeof next);
        __atomic_store_n(slot, next, __ATOMIC_RELEASE);
    }
    return next;
}

/* The functions stood in for. Each has a slot where its real function is kept
   once looked up (all of them in the constructor, so that no lookup is left
   for a signal handler's call), and REAL(name) is the real one as a pointer of
   its own type. */
#define INTERCEPTED(X)                                                                                                \
    X(open) X(open64) X(openat) X(openat64) X(read) X(write) X(pread) X(pread64) X(pwrite) X(pwrite64) X(lseek)       \
    X(lseek64) X(fsync) X(fdatasync) X(syncfs) X(sync_file_range) X(fstat) X(fstat64) X(fstatfs) X(fchmod) X(fchown)  \
    X(ftruncate) X(fallocate) X(flock) X(rename) X(renameat) X(renameat2) X(link) X(linkat) X(unlink) X(unlinkat)     \
    X(stat) X(stat64) X(lstat) X(lstat64) X(fstatat) X(fstatat64) X(statvfs) X(access) X(faccessat) X(chmod)          \
    X(readlink) X(mkdir) X(mkdirat) X(memfd_create) X(fopen) X(fopen64) X(realpath) X(mmap) X(opendir) X(fdopendir)   \
    X(readdir) X(readdir64) X(fcntl) X(fcntl64)

#define SLOT(name) static Function slot_##name;
INTERCEPTED(SLOT)
#define REAL(name) ((__typeof__(&name))Next(&slot_##name, #name))

/* Counts one call and says what becomes of it. */
static enum Verdict Judge(const char* name, int transfers)
{
    if (!__atomic_load_n(&active, __ATOMIC_ACQUIRE))
        return kPass;
    const unsigned long n = __atomic_add_fetch(&calls, 1, __ATOMIC_RELAXED);
    if (n <= kMaxNamed)
        names[n - 1] = name;
    if (failAt == 0 || n < failAt)
        return kPass;
    switch (mode) {
    case kOnce: return n == failAt ? kFail : kPass;
    case kSticky: return kFail;
    case kShort: return n == failAt && transfers ? kShortTransfer : kPass;
    }
    return kPass;
}

static enum Verdict JudgeDescriptor(const char* name, int fd, int transfers)
{
    return fd >= 0 && fd <= 2 ? kPass : Judge(name, transfers);
}

#define FAIL_WITH(value)                                                                                              \
    do {                                                                                                              \
        errno = failErrno;                                                                                            \
        return value;                                                                                                 \
    } while (0)

/* A call on a path (or on a descriptor with a path): the real one unless it fails. */
#define BY_PATH(type, name, params, args)                                                                             \
    type name params                                                                                                  \
    {                                                                                                                 \
        if (Judge(#name, 0) == kFail)                                                                                 \
            FAIL_WITH((type)-1);                                                                                      \
        return REAL(name) args;                                                                                       \
    }

/* A call on a descriptor alone. */
#define BY_DESCRIPTOR(type, name, params, args)                                                                       \
    type name params                                                                                                  \
    {                                                                                                                 \
        if (JudgeDescriptor(#name, fd, 0) == kFail)                                                                   \
            FAIL_WITH((type)-1);                                                                                      \
        return REAL(name) args;                                                                                       \
    }

/* A read or write: it fails, or with a short verdict moves half the bytes. */
#define TRANSFER(name, params, args)                                                                                  \
    ssize_t name params                                                                                               \
    {                                                                                                                 \
        const enum Verdict verdict = JudgeDescriptor(#name, fd, 1);                                                   \
        if (verdict == kFail)                                                                                         \
            FAIL_WITH(-1);                                                                                            \
        if (verdict == kShortTransfer && count >= 2)                                                                  \
            count /= 2;                                                                                               \
        return REAL(name) args;                                                                                       \
    }

/* The mode argument is there only when the flags create a file. */
#define OPEN(name, params, args)                                                                                      \
    int name params                                                                                                   \
    {                                                                                                                 \
        mode_t permissions = 0;                                                                                       \
        if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {                                             \
            va_list rest;                                                                                             \
            va_start(rest, flags);                                                                                    \
            permissions = (mode_t)va_arg(rest, unsigned int);                                                         \
            va_end(rest);                                                                                             \
        }                                                                                                             \
        if (Judge(#name, 0) == kFail)                                                                                 \
            FAIL_WITH(-1);                                                                                            \
        return REAL(name) args;                                                                                       \
    }

OPEN(open, (const char* path, int flags, ...), (path, flags, permissions))
OPEN(open64, (const char* path, int flags, ...), (path, flags, permissions))
OPEN(openat, (int dirfd, const char* path, int flags, ...), (dirfd, path, flags, permissions))
OPEN(openat64, (int dirfd, const char* path, int flags, ...), (dirfd, path, flags, permissions))

FILE* fopen(const char* path, const char* how)
{
    if (Judge("fopen", 0) == kFail)
        FAIL_WITH(NULL);
    return REAL(fopen)(path, how);
}

FILE* fopen64(const char* path, const char* how)
{
    if (Judge("fopen64", 0) == kFail)
        FAIL_WITH(NULL);
    return REAL(fopen64)(path, how);
}

TRANSFER(read, (int fd, void* buffer, size_t count), (fd, buffer, count))
TRANSFER(write, (int fd, const void* buffer, size_t count), (fd, buffer, count))
TRANSFER(pread, (int fd, void* buffer, size_t count, off_t at), (fd, buffer, count, at))
TRANSFER(pread64, (int fd, void* buffer, size_t count, off64_t at), (fd, buffer, count, at))
TRANSFER(pwrite, (int fd, const void* buffer, size_t count, off_t at), (fd, buffer, count, at))
TRANSFER(pwrite64, (int fd, const void* buffer, size_t count, off64_t at), (fd, buffer, count, at))

BY_DESCRIPTOR(off_t, lseek, (int fd, off_t offset, int whence), (fd, offset, whence))
BY_DESCRIPTOR(off64_t, lseek64, (int fd, off64_t offset, int whence), (fd, offset, whence))
BY_DESCRIPTOR(int, fsync, (int fd), (fd))
BY_DESCRIPTOR(int, fdatasync, (int fd), (fd))
BY_DESCRIPTOR(int, syncfs, (int fd), (fd))
BY_DESCRIPTOR(int, sync_file_range, (int fd, off64_t offset, off64_t bytes, unsigned int flags),
              (fd, offset, bytes, flags))
BY_DESCRIPTOR(int, fstat, (int fd, struct stat* info), (fd, info))
BY_DESCRIPTOR(int, fstat64, (int fd, struct stat64* info), (fd, info))
BY_DESCRIPTOR(int, fstatfs, (int fd, struct statfs* info), (fd, info))
BY_DESCRIPTOR(int, fchmod, (int fd, mode_t permissions), (fd, permissions))
BY_DESCRIPTOR(int, fchown, (int fd, uid_t user, gid_t group), (fd, user, group))
BY_DESCRIPTOR(int, ftruncate, (int fd, off_t length), (fd, length))
BY_DESCRIPTOR(int, fallocate, (int fd, int how, off_t offset, off_t length), (fd, how, offset, length))
BY_DESCRIPTOR(int, flock, (int fd, int operation), (fd, operation))

BY_PATH(int, rename, (const char* from, const char* to), (from, to))
BY_PATH(int, renameat, (int fromFolder, const char* from, int toFolder, const char* to),
        (fromFolder, from, toFolder, to))
BY_PATH(int, renameat2, (int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags),
        (fromFolder, from, toFolder, to, flags))
BY_PATH(int, link, (const char* from, const char* to), (from, to))
BY_PATH(int, linkat, (int fromFolder, const char* from, int toFolder, const char* to, int flags),
        (fromFolder, from, toFolder, to, flags))
BY_PATH(int, unlink, (const char* path), (path))
BY_PATH(int, unlinkat, (int folder, const char* path, int flags), (folder, path, flags))
BY_PATH(int, stat, (const char* path, struct stat* info), (path, info))
BY_PATH(int, stat64, (const char* path, struct stat64* info), (path, info))
BY_PATH(int, lstat, (const char* path, struct stat* info), (path, info))
BY_PATH(int, lstat64, (const char* path, struct stat64* info), (path, info))
BY_PATH(int, fstatat, (int folder, const char* path, struct stat* info, int flags), (folder, path, info, flags))
BY_PATH(int, fstatat64, (int folder, const char* path, struct stat64* info, int flags), (folder, path, info, flags))
BY_PATH(int, statvfs, (const char* path, struct statvfs* info), (path, info))
BY_PATH(int, access, (const char* path, int how), (path, how))
BY_PATH(int, faccessat, (int folder, const char* path, int how, int flags), (folder, path, how, flags))
BY_PATH(int, chmod, (const char* path, mode_t permissions), (path, permissions))
BY_PATH(ssize_t, readlink, (const char* path, char* text, size_t size), (path, text, size))
BY_PATH(int, mkdir, (const char* path, mode_t permissions), (path, permissions))
BY_PATH(int, mkdirat, (int folder, const char* path, mode_t permissions), (folder, path, permissions))
BY_PATH(int, memfd_create, (const char* name, unsigned int flags), (name, flags))

char* realpath(const char* path, char* resolved)
{
    if (Judge("realpath", 0) == kFail)
        FAIL_WITH(NULL);
    return REAL(realpath)(path, resolved);
}

/* Only a mapping of a file counts; anonymous memory is no file. */
void* mmap(void* at, size_t length, int protection, int flags, int fd, off_t offset)
{
    if ((flags & MAP_ANONYMOUS) == 0 && JudgeDescriptor("mmap", fd, 0) == kFail)
        FAIL_WITH(MAP_FAILED);
    return REAL(mmap)(at, length, protection, flags, fd, offset);
}

DIR* opendir(const char* path)
{
    if (Judge("opendir", 0) == kFail)
        FAIL_WITH(NULL);
    return REAL(opendir)(path);
}

DIR* fdopendir(int fd)
{
    if (JudgeDescriptor("fdopendir", fd, 0) == kFail)
        FAIL_WITH(NULL);
    return REAL(fdopendir)(fd);
}

struct dirent* readdir(DIR* folder)
{
    if (Judge("readdir", 0) == kFail)
        FAIL_WITH(NULL);
    return REAL(readdir)(folder);
}

struct dirent64* readdir64(DIR* folder)
{
    if (Judge("readdir64", 0) == kFail)
        FAIL_WITH(NULL);
    return REAL(readdir64)(folder);
}

/* Whether fcntl's command takes no third argument, or a pointer. */
static int TakesNothing(int command)
{
    switch (command) {
    case F_GETFD:
    case F_GETFL:
    case F_GETOWN:
    case F_GETSIG:
    case F_GETLEASE:
    case F_GETPIPE_SZ:
    case F_GET_SEALS: return 1;
    default: return 0;
    }
}

static int TakesPointer(int command)
{
    switch (command) {
    case F_GETLK:
    case F_SETLK:
    case F_SETLKW:
    case F_OFD_GETLK:
    case F_OFD_SETLK:
    case F_OFD_SETLKW:
    case F_GETOWN_EX:
    case F_SETOWN_EX:
    case F_GET_RW_HINT:
    case F_SET_RW_HINT:
    case F_GET_FILE_RW_HINT:
    case F_SET_FILE_RW_HINT: return 1;
    default: return 0;
    }
}

#define FCNTL(name)                                                                                                   \
    int name(int fd, int command, ...)                                                                                \
    {                                                                                                                 \
        void* pointer = NULL;                                                                                         \
        int number = 0;                                                                                               \
        if (!TakesNothing(command)) {                                                                                 \
            va_list rest;                                                                                             \
            va_start(rest, command);                                                                                  \
            if (TakesPointer(command))                                                                                \
                pointer = va_arg(rest, void*);                                                                        \
            else                                                                                                      \
                number = va_arg(rest, int);                                                                           \
            va_end(rest);                                                                                             \
        }                                                                                                             \
        if (JudgeDescriptor(#name, fd, 0) == kFail)                                                                   \
            FAIL_WITH(-1);                                                                                            \
        if (TakesNothing(command))                                                                                    \
            return REAL(name)(fd, command);                                                                           \
        return TakesPointer(command) ? REAL(name)(fd, command, pointer) : REAL(name)(fd, command, number);            \
    }

FCNTL(fcntl)
FCNTL(fcntl64)

static int ErrorNumber(const char* text)
{
    static const struct {
        const char* name;
        int number;
    } kNames[] = {{"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT}, {"EACCES", EACCES},
                  {"EROFS", EROFS},   {"ELOOP", ELOOP},   {"EPERM", EPERM},   {"EFBIG", EFBIG}};
    for (size_t i = 0; i < sizeof kNames / sizeof kNames[0]; ++i)
        if (strcmp(text, kNames[i].name) == 0)
            return kNames[i].number;
    const long number = strtol(text, NULL, 10);
    return number > 0 && number < 4096 ? (int)number : EIO;
}

__attribute__((constructor)) static void Start(void)
{
    const char* call = getenv("VXR_FAULT_CALL");
    const char* error = getenv("VXR_FAULT_ERRNO");
    const char* how = getenv("VXR_FAULT_MODE");
    const char* count = getenv("VXR_FAULT_COUNT");
    if (call != NULL)
        failAt = strtoul(call, NULL, 10);
    if (error != NULL)
        failErrno = ErrorNumber(error);
    if (how != NULL)
        mode = strcmp(how, "sticky") == 0 ? kSticky : strcmp(how, "short") == 0 ? kShort : kOnce;
    if (count != NULL && strlen(count) < sizeof countPath)
        strcpy(countPath, count);
#define RESOLVE(name) Next(&slot_##name, #name);
    INTERCEPTED(RESOLVE)
    __atomic_store_n(&active, 1, __ATOMIC_RELEASE);
}

/* Writes all of text with the bare system call, which nothing here counts or fails. */
static void Put(int fd, const char* text, size_t length)
{
    while (length > 0) {
        const long put = syscall(SYS_write, fd, text, length);
        if (put <= 0)
            return;
        text += put;
        length -= (size_t)put;
    }
}

__attribute__((destructor)) static void Finish(void)
{
    __atomic_store_n(&active, 0, __ATOMIC_RELEASE);
    if (countPath[0] == '\0')
        return;
    const int fd = (int)syscall(SYS_openat, AT_FDCWD, countPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const unsigned long total = __atomic_load_n(&calls, __ATOMIC_RELAXED);
    char digits[24];
    size_t at = sizeof digits;
    digits[--at] = '\n';
    unsigned long rest = total;
    do {
        digits[--at] = (char)('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    Put(fd, digits + at, sizeof digits - at);
    for (unsigned long i = 0; i < total && i < kMaxNamed; ++i) {
        const char* name = names[i] != NULL ? names[i] : "?";
        if (i > 0)
            Put(fd, " ", 1);
        Put(fd, name, strlen(name));
    }
    Put(fd, "\n", 1);
    syscall(SYS_close, fd);
}

/* msvcrt.dll's 64-bit-time functions for the 32-bit emulator, made of the
 * older ones that every msvcrt.dll 6.x exports.
 *
 * The 64-bit-time family (_fstat64, _time64, ...) came with the msvcrt.dll
 * of Windows XP. MinGW-w64's C++ library calls _fstat64 from its file
 * streams, so an emulator linked against it alone would not load on Windows
 * 2000. tools/build-dosbox links this object into the 32-bit dosbox.exe: it
 * defines each function and the import pointer (__imp_) that code compiled
 * against msvcrt's headers calls through, so the linker takes them from here
 * and never from msvcrt.dll. The older functions keep times in 32 bits, which
 * reach 2038; past that they fail as a 32-bit system would. */
#define _USE_32BIT_TIME_T 1
#include <errno.h>
#include <io.h>
#include <stdint.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/utime.h>
#include <time.h>
#include <wchar.h>

/* Each function gets its own name and its import pointer, as msvcrt's
 * import library would have provided them. */
#define PROVIDE(name, ret, params, ...)                                        \
    ret __cdecl name##_via_32 params __asm__("_" #name);                        \
    ret __cdecl name##_via_32 params __VA_ARGS__                                \
    ret(__cdecl *const name##_pointer) params __asm__("__imp__" #name) = name##_via_32;

static void stat_from_i64(struct _stat64 *out, const struct _stati64 *in)
{
    memset(out, 0, sizeof *out);
    out->st_dev = in->st_dev;
    out->st_ino = in->st_ino;
    out->st_mode = in->st_mode;
    out->st_nlink = in->st_nlink;
    out->st_uid = in->st_uid;
    out->st_gid = in->st_gid;
    out->st_rdev = in->st_rdev;
    out->st_size = in->st_size;
    out->st_atime = in->st_atime;
    out->st_mtime = in->st_mtime;
    out->st_ctime = in->st_ctime;
}

static void find_from_i64(struct __finddata64_t *out, const struct _finddata32i64_t *in)
{
    out->attrib = in->attrib;
    out->time_create = in->time_create;
    out->time_access = in->time_access;
    out->time_write = in->time_write;
    out->size = in->size;
    memcpy(out->name, in->name, sizeof out->name);
}

/* A time that 32 bits cannot hold: EINVAL, as msvcrt gives for a bad time. */
static int fits_32(__time64_t time)
{
    if (time < 0 || time > INT32_MAX) {
        errno = EINVAL;
        return 0;
    }
    return 1;
}

PROVIDE(_fstat64, int, (int fd, struct _stat64 *out), {
    struct _stati64 old;
    int result = _fstati64(fd, &old);
    if (result == 0)
        stat_from_i64(out, &old);
    return result;
})

PROVIDE(_stat64, int, (const char *path, struct _stat64 *out), {
    struct _stati64 old;
    int result = _stati64(path, &old);
    if (result == 0)
        stat_from_i64(out, &old);
    return result;
})

PROVIDE(_wstat64, int, (const wchar_t *path, struct _stat64 *out), {
    struct _stati64 old;
    int result = _wstati64(path, &old);
    if (result == 0)
        stat_from_i64(out, &old);
    return result;
})

PROVIDE(_time64, __time64_t, (__time64_t *out), {
    __time64_t now = _time32(NULL);
    if (out)
        *out = now;
    return now;
})

PROVIDE(_localtime64, struct tm *, (const __time64_t *time), {
    if (!fits_32(*time))
        return NULL;
    __time32_t old = (__time32_t)*time;
    return _localtime32(&old);
})

PROVIDE(_findfirst64, intptr_t, (const char *pattern, struct __finddata64_t *out), {
    struct _finddata32i64_t old;
    intptr_t handle = _findfirst32i64(pattern, &old);
    if (handle != -1)
        find_from_i64(out, &old);
    return handle;
})

PROVIDE(_findnext64, int, (intptr_t handle, struct __finddata64_t *out), {
    struct _finddata32i64_t old;
    int result = _findnext32i64(handle, &old);
    if (result == 0)
        find_from_i64(out, &old);
    return result;
})

/* 0 (EINVAL) when the times do not fit in 32 bits. */
static int utimbuf_from_64(struct __utimbuf32 *out, const struct __utimbuf64 *in)
{
    if (!fits_32(in->actime) || !fits_32(in->modtime))
        return 0;
    out->actime = (__time32_t)in->actime;
    out->modtime = (__time32_t)in->modtime;
    return 1;
}

/* msvcrt.dll 6.x's own _wutime, whose times are 32 bits: the headers call
 * it _wutime32, which only later msvcrt.dlls export. */
int __cdecl msvcrt_wutime(const wchar_t *path, struct __utimbuf32 *times) __asm__("__wutime");

PROVIDE(_utime64, int, (const char *path, struct __utimbuf64 *times), {
    struct __utimbuf32 old;
    if (!times)
        return _utime32(path, NULL);
    return utimbuf_from_64(&old, times) ? _utime32(path, &old) : -1;
})

/* libFLAC's file helpers on Windows name it. */
PROVIDE(_wutime64, int, (const wchar_t *path, struct __utimbuf64 *times), {
    struct __utimbuf32 old;
    if (!times)
        return msvcrt_wutime(path, NULL);
    return utimbuf_from_64(&old, times) ? msvcrt_wutime(path, &old) : -1;
})

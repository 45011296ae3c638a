/*
 * A stand-in optical drive for the Linux scenarios, loaded with LD_PRELOAD
 * into the programs under test. This machine has no optical drive, so the
 * library answers for one device path (/dev/sr0) as a drive holding the disc
 * a CUE sheet describes: the device's stat, its descriptors, its 2048-byte
 * block reads through the page cache (or O_DIRECT), the CD ioctls of
 * <linux/cdrom.h> with the kernel's structures, and the time a drive takes.
 * Everything else goes on to libc.
 *
 * Settings, read once, from the environment (none of it without
 * STANDIN_DRIVE_CUE):
 *   STANDIN_DRIVE_CUE       the sheet: one FILE "x.bin" BINARY (relative to
 *                           the sheet), TRACK nn MODE1/2352, MODE1/2048,
 *                           MODE2/2352 or AUDIO, INDEX 00/01, PREGAP, CATALOG
 *   STANDIN_DRIVE_DEVICE    the device (default /dev/sr0)
 *   STANDIN_DRIVE_LINK      a symbolic link to it, such as /dev/cdrom
 *   STANDIN_DRIVE_SPEED     a multiple of 1x, 75 sectors a second (default 4)
 *   STANDIN_DRIVE_NO_AUDIO  1: CDROMREADAUDIO fails with EIO; analog play works
 *   STANDIN_DRIVE_DENIED    1: open (and access for reading) fails with EACCES
 *   STANDIN_DRIVE_BAD_FROM  N: every sector from LBA N on is unreadable
 *   STANDIN_DRIVE_LOG       a file every command is appended to
 *
 * The log has one line a command, written with one write(2) on an O_APPEND
 * descriptor, so that processes and threads may share it:
 *
 *   <time> <pid> <tid> <kind> <lba> <count> <seek> <result>
 *
 * time: CLOCK_MONOTONIC seconds (6 decimals) when the drive took the
 * command; kind: data (read, pread, readv), audio (CDROMREADAUDIO), raw
 * (CDROMREADRAW), mode1 (CDROMREADMODE1), play, pause, resume, stop, toc,
 * subchnl, status (any other command to the drive: capability, drive and
 * disc status, MCN, eject, ...), open, close; lba and count: the sectors the
 * drive read (whole pages for a read without O_DIRECT; a play: its start and
 * length; a TOC entry: the track's start; subchnl: the position), 0 where
 * none; seek: 1 where the head had to seek first; result: ok or the errno's
 * name. A read the drive refuses outright (audio with NO_AUDIO) reads
 * nothing: count 0. A read without O_DIRECT that reaches an unreadable page
 * after good ones logs two commands, the good pages and the failed page.
 * Calls the kernel turns down before the drive (EINVAL, EFAULT) and the
 * block layer's own ioctls (BLKGETSIZE64, ...) are not logged.
 *
 * Time: one head a process and one command at a time (a read sleeps holding
 * the drive). A read of n sectors from LBA l seeks first unless the head is
 * at l: 80 ms plus up to 70 ms across 333,000 sectors by the distance; then
 * n / (SPEED * 75) s. The head is left at l + n. Other commands cost nothing.
 *
 * The drive's state (head, player, tray) is each process's own.
 */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
/* Fortify's inline open and read would stand in the way of ours. */
#ifdef _FORTIFY_SOURCE
#undef _FORTIFY_SOURCE
#endif
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <linux/cdrom.h>
#include <linux/fs.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

_Static_assert(sizeof(off_t) == 8, "built for a 64-bit system, where stat and stat64 are one");

#define EXPORT __attribute__((visibility("default")))

enum {
    kSector = 2048,
    kRawSector = 2352,
    kPage = 4096,
    kSectorsPerPage = kPage / kSector,
    kLeadIn = 150,
    kFramesPerSecond = 75,
    kMaxTracks = 99,
    kMaxOpen = 256,
    kCdromMajor = 11,
};
static const double kSeekSeconds = 0.080, kAcrossSeconds = 0.070, kDiscSectors = 333000.0;
/* A DVD-ROM drive's capabilities, as sr reports them. */
static const int kCapabilities = CDC_CLOSE_TRAY | CDC_OPEN_TRAY | CDC_LOCK | CDC_SELECT_SPEED | CDC_MULTI_SESSION |
                                 CDC_MCN | CDC_MEDIA_CHANGED | CDC_PLAY_AUDIO | CDC_RESET | CDC_DRIVE_STATUS |
                                 CDC_GENERIC_PACKET | CDC_DVD;

/* ---- libc's own functions ---------------------------------------------- */

static void* next_symbol(void** slot, const char* name)
{
    void* function = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    if (function == NULL) {
        function = dlsym(RTLD_NEXT, name);
        if (function == NULL) {
            static const char message[] = "standin_drive: libc lacks a function it wraps\n";
            if (write(2, message, sizeof message - 1) < 0) {
                /* The exit says it. */
            }
            _exit(70);
        }
        __atomic_store_n(slot, function, __ATOMIC_RELEASE);
    }
    return function;
}

/* NEXT(open) is libc's open, of the same type as ours. */
#define NEXT(name)                                                                   \
    ({                                                                               \
        static void* slot_;                                                          \
        (__typeof__(&name))next_symbol(&slot_, #name);                               \
    })

/* Its prototypes where glibc's headers no longer declare them. */
int __open_2(const char*, int);
int __open64_2(const char*, int);
int __openat_2(int, const char*, int);
int __openat64_2(int, const char*, int);
int __xstat(int, const char*, struct stat*);
int __xstat64(int, const char*, struct stat64*);
int __lxstat(int, const char*, struct stat*);
int __lxstat64(int, const char*, struct stat64*);
int __fxstat(int, int, struct stat*);
int __fxstat64(int, int, struct stat64*);
int __fxstatat(int, int, const char*, struct stat*, int);
int __fxstatat64(int, int, const char*, struct stat64*, int);
int fcntl64(int, int, ...);

/* ---- the disc ------------------------------------------------------------ */

enum TrackMode { kAudio, kMode1, kMode2 };

struct Track {
    int number;
    enum TrackMode mode;
    int fileSectorBytes;  /* 2352, or 2048 for MODE1/2048 */
    int32_t pregap;       /* PREGAP: sectors no file holds */
    int32_t index0;       /* in the file's sectors, -1 for none */
    int32_t index1;
    /* On the disc: */
    int32_t firstLba;     /* its pregap's first sector */
    int32_t fileLba;      /* its first sector the file holds */
    int32_t startLba;     /* INDEX 01, as the TOC gives it */
    int32_t endLba;       /* the next track's first sector, or the lead-out */
    int64_t fileOffset;   /* of its sector fileLba in the file */
};

struct Settings {
    int enabled;
    char device[PATH_MAX];
    char link[PATH_MAX];
    char linkTarget[PATH_MAX]; /* what readlink gives */
    char bin[PATH_MAX];
    char log[PATH_MAX];
    unsigned minor;
    double sectorsPerSecond;
    int noAudio, denied;
    int32_t badFrom; /* INT32_MAX for none */
    char catalog[14];
    struct Track tracks[kMaxTracks];
    int trackCount;
    int32_t leadOut;
    struct timespec loaded;
};

static struct Settings settings;
static pthread_once_t settingsOnce = PTHREAD_ONCE_INIT;

static void fail_settings(const char* what, const char* detail)
{
    char line[PATH_MAX + 200];
    const int length = snprintf(line, sizeof line, "standin_drive: %s%s%s\n", what, detail ? ": " : "",
                                detail ? detail : "");
    if (write(2, line, length > 0 ? (size_t)length : 0) < 0) {
        /* Nothing more to tell: the exit says it. */
    }
    _exit(70);
}

/* mm:ss:ff as sectors, or -1. */
static int32_t parse_msf(const char* text)
{
    unsigned minutes, seconds, frames;
    char rest;
    if (sscanf(text, "%u:%u:%u%c", &minutes, &seconds, &frames, &rest) != 3 || seconds >= 60 ||
        frames >= kFramesPerSecond)
        return -1;
    return (int32_t)((minutes * 60 + seconds) * kFramesPerSecond + frames);
}

/* A decimal such as "4" or "1.5", whatever the program's locale. */
static double parse_decimal(const char* text)
{
    double value = 0, scale = 1;
    int digits = 0, point = 0;
    for (const char* at = text; *at; ++at) {
        if (*at == '.' && !point) {
            point = 1;
        } else if (*at >= '0' && *at <= '9') {
            ++digits;
            if (point)
                value += (scale /= 10) * (*at - '0');
            else
                value = value * 10 + (*at - '0');
        } else {
            return -1;
        }
    }
    return digits ? value : -1;
}

static int env_flag(const char* name)
{
    const char* value = getenv(name);
    return value != NULL && strcmp(value, "1") == 0;
}

static void copy_setting(char* into, const char* value, const char* name)
{
    if (strlen(value) >= PATH_MAX)
        fail_settings("too long", name);
    strcpy(into, value);
}

/* The program may change its folder: names relative to the one it started
 * in are made whole at once. */
static void absolute_path(char* into, const char* value, const char* name)
{
    char folder[PATH_MAX];
    if (value[0] == '/')
        copy_setting(into, value, name);
    else if (getcwd(folder, sizeof folder) == NULL || snprintf(into, PATH_MAX, "%s/%s", folder, value) >= PATH_MAX)
        fail_settings("cannot make a whole path of", name);
}

static char* skip_blanks(char* at)
{
    while (*at == ' ' || *at == '\t')
        ++at;
    return at;
}

/* The next word of a sheet's line, quoted or not, cut out in place. */
static char* next_word(char** at)
{
    char* start = skip_blanks(*at);
    char* end;
    if (*start == '"') {
        ++start;
        end = strchr(start, '"');
        if (end == NULL)
            return NULL;
    } else {
        end = start;
        while (*end && *end != ' ' && *end != '\t')
            ++end;
        if (end == start)
            return NULL;
    }
    *at = *end ? end + 1 : end;
    *end = '\0';
    return start;
}

static void read_sheet(const char* path)
{
    static char text[64 * 1024]; /* read once; a thread's stack may be small */
    const int fd = NEXT(open)(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail_settings("cannot open the sheet", path);
    const ssize_t length = NEXT(read)(fd, text, sizeof text - 1);
    if (length < 0 || NEXT(close)(fd) != 0)
        fail_settings("cannot read the sheet", path);
    if ((size_t)length == sizeof text - 1)
        fail_settings("sheet too long", path);
    text[length] = '\0';

    int files = 0;
    struct Track* track = NULL;
    char* save = NULL;
    for (char* line = strtok_r(text, "\r\n", &save); line; line = strtok_r(NULL, "\r\n", &save)) {
        char* at = line;
        const char* keyword = next_word(&at);
        if (keyword == NULL)
            continue;
        if (strcasecmp(keyword, "FILE") == 0) {
            const char* name = next_word(&at);
            const char* type = next_word(&at);
            if (name == NULL || type == NULL || strcasecmp(type, "BINARY") != 0 || ++files > 1)
                fail_settings("one FILE \"...\" BINARY only", path);
            if (name[0] == '/') {
                copy_setting(settings.bin, name, "FILE");
            } else {
                const char* slash = strrchr(path, '/');
                const int folder = slash ? (int)(slash - path + 1) : 0;
                if (snprintf(settings.bin, sizeof settings.bin, "%.*s%s", folder, path, name) >= PATH_MAX)
                    fail_settings("too long", "FILE");
            }
        } else if (strcasecmp(keyword, "TRACK") == 0) {
            const char* number = next_word(&at);
            const char* type = next_word(&at);
            if (files == 0 || number == NULL || type == NULL || settings.trackCount == kMaxTracks)
                fail_settings("bad TRACK", line);
            track = &settings.tracks[settings.trackCount++];
            track->number = atoi(number);
            track->index0 = track->index1 = -1;
            if (track->number < 1 || track->number > 99 ||
                (settings.trackCount > 1 && track->number != track[-1].number + 1))
                fail_settings("tracks must be numbered in turn", line);
            if (strcasecmp(type, "AUDIO") == 0)
                track->mode = kAudio, track->fileSectorBytes = kRawSector;
            else if (strcasecmp(type, "MODE1/2352") == 0)
                track->mode = kMode1, track->fileSectorBytes = kRawSector;
            else if (strcasecmp(type, "MODE1/2048") == 0)
                track->mode = kMode1, track->fileSectorBytes = kSector;
            else if (strcasecmp(type, "MODE2/2352") == 0)
                track->mode = kMode2, track->fileSectorBytes = kRawSector;
            else
                fail_settings("unsupported track type", type);
        } else if (strcasecmp(keyword, "INDEX") == 0 || strcasecmp(keyword, "PREGAP") == 0) {
            const int isIndex = keyword[0] == 'I' || keyword[0] == 'i';
            const char* number = isIndex ? next_word(&at) : "";
            const char* time = next_word(&at);
            const int32_t sectors = time ? parse_msf(time) : -1;
            if (track == NULL || number == NULL || sectors < 0)
                fail_settings("bad INDEX or PREGAP", line);
            if (!isIndex)
                track->pregap = sectors;
            else if (atoi(number) == 0)
                track->index0 = sectors;
            else if (atoi(number) == 1)
                track->index1 = sectors;
        } else if (strcasecmp(keyword, "CATALOG") == 0) {
            const char* digits = next_word(&at);
            if (digits == NULL || strlen(digits) != 13 || strspn(digits, "0123456789") != 13)
                fail_settings("CATALOG takes 13 digits", line);
            memcpy(settings.catalog, digits, 13);
        } else if (strcasecmp(keyword, "POSTGAP") == 0) {
            fail_settings("POSTGAP is not supported", line);
        }
        /* REM, TITLE, PERFORMER, FLAGS, ISRC... say nothing about the sectors. */
    }
    if (settings.trackCount == 0)
        fail_settings("no TRACK", path);
}

/* Lays the tracks out on the disc: a track's sectors follow the file, and
 * every PREGAP pushes the rest of the disc on by its sectors. */
static void lay_out_tracks(int64_t fileBytes)
{
    int32_t generated = 0;
    for (int i = 0; i < settings.trackCount; ++i) {
        struct Track* track = &settings.tracks[i];
        if (track->index1 < 0 || (track->index0 >= 0 && track->index0 > track->index1))
            fail_settings("a track needs INDEX 01, after its INDEX 00", NULL);
        generated += track->pregap;
        const int32_t fileFirst = track->index0 >= 0 ? track->index0 : track->index1;
        track->fileLba = fileFirst + generated;
        track->startLba = track->index1 + generated;
        track->firstLba = track->fileLba - track->pregap;
        if (i == 0) {
            track->fileOffset = (int64_t)fileFirst * track->fileSectorBytes;
        } else {
            const struct Track* before = &settings.tracks[i - 1];
            const int32_t beforeFirst = before->index0 >= 0 ? before->index0 : before->index1;
            if (fileFirst < before->index1)
                fail_settings("tracks out of order", NULL);
            track->fileOffset = before->fileOffset + (int64_t)(fileFirst - beforeFirst) * before->fileSectorBytes;
            settings.tracks[i - 1].endLba = track->firstLba;
        }
    }
    struct Track* last = &settings.tracks[settings.trackCount - 1];
    if (fileBytes < last->fileOffset)
        fail_settings("the BIN is shorter than the sheet says", settings.bin);
    last->endLba = last->fileLba + (int32_t)((fileBytes - last->fileOffset) / last->fileSectorBytes);
    if (last->endLba <= last->startLba)
        fail_settings("the last track is empty", settings.bin);
    settings.leadOut = last->endLba;
}

static void load_settings(void)
{
    const char* cue = getenv("STANDIN_DRIVE_CUE");
    if (cue == NULL || cue[0] == '\0')
        return;
    const char* device = getenv("STANDIN_DRIVE_DEVICE");
    copy_setting(settings.device, device && device[0] ? device : "/dev/sr0", "STANDIN_DRIVE_DEVICE");
    const char* name = strrchr(settings.device, '/');
    name = name ? name + 1 : settings.device;
    if (strncmp(name, "sr", 2) == 0)
        settings.minor = (unsigned)strtoul(name + 2, NULL, 10);
    const char* link = getenv("STANDIN_DRIVE_LINK");
    if (link && link[0]) {
        copy_setting(settings.link, link, "STANDIN_DRIVE_LINK");
        /* As udev makes them: relative where the link sits beside the device. */
        const char* linkName = strrchr(settings.link, '/');
        const size_t linkFolder = linkName ? (size_t)(linkName - settings.link + 1) : 0;
        const size_t deviceFolder = (size_t)(name - settings.device);
        const int beside = linkFolder == deviceFolder && strncmp(settings.link, settings.device, linkFolder) == 0;
        copy_setting(settings.linkTarget, beside ? name : settings.device, "STANDIN_DRIVE_LINK");
    }
    const char* speed = getenv("STANDIN_DRIVE_SPEED");
    const double multiple = speed && speed[0] ? parse_decimal(speed) : 4.0;
    if (multiple <= 0)
        fail_settings("STANDIN_DRIVE_SPEED wants a positive number", speed);
    settings.sectorsPerSecond = multiple * kFramesPerSecond;
    settings.noAudio = env_flag("STANDIN_DRIVE_NO_AUDIO");
    settings.denied = env_flag("STANDIN_DRIVE_DENIED");
    settings.badFrom = INT32_MAX;
    const char* badFrom = getenv("STANDIN_DRIVE_BAD_FROM");
    if (badFrom && badFrom[0]) {
        char* end;
        const long lba = strtol(badFrom, &end, 10);
        if (*end != '\0' || lba < 0 || lba > INT32_MAX)
            fail_settings("STANDIN_DRIVE_BAD_FROM wants a sector", badFrom);
        settings.badFrom = (int32_t)lba;
    }
    const char* log = getenv("STANDIN_DRIVE_LOG");
    if (log && log[0])
        absolute_path(settings.log, log, "STANDIN_DRIVE_LOG");

    static char sheet[PATH_MAX];
    absolute_path(sheet, cue, "STANDIN_DRIVE_CUE");
    read_sheet(sheet);
    struct stat bin;
    if (NEXT(stat)(settings.bin, &bin) != 0 || !S_ISREG(bin.st_mode))
        fail_settings("no such BIN", settings.bin);
    lay_out_tracks(bin.st_size);
    if (clock_gettime(CLOCK_REALTIME, &settings.loaded) != 0)
        fail_settings("no clock", NULL);
    settings.enabled = 1;
}

static int enabled(void)
{
    if (pthread_once(&settingsOnce, load_settings) != 0)
        return 0;
    return settings.enabled;
}

static const struct Track* track_at(int32_t lba)
{
    for (int i = 0; i < settings.trackCount; ++i)
        if (lba >= settings.tracks[i].firstLba && lba < settings.tracks[i].endLba)
            return &settings.tracks[i];
    return NULL;
}

enum SectorKind { kBeyond, kGap, kSilence, kAudioSector, kDataSector };

struct Sector {
    enum SectorKind kind;
    const struct Track* track;
    int64_t offset; /* of the sector in the BIN */
};

static struct Sector sector_at(int32_t lba)
{
    struct Sector sector = {kBeyond, track_at(lba), 0};
    if (sector.track == NULL)
        return sector;
    if (lba < sector.track->fileLba) {
        /* A PREGAP no file holds: silence between audio tracks; after a data
         * track, the change of mode, which reads as neither. */
        const struct Track* before = sector.track > settings.tracks ? sector.track - 1 : NULL;
        sector.kind = sector.track->mode == kAudio && before && before->mode == kAudio ? kSilence : kGap;
        return sector;
    }
    sector.kind = sector.track->mode == kAudio ? kAudioSector : kDataSector;
    sector.offset = sector.track->fileOffset + (int64_t)(lba - sector.track->fileLba) * sector.track->fileSectorBytes;
    return sector;
}

static int readable(int32_t lba, enum SectorKind kind)
{
    return lba < settings.badFrom && sector_at(lba).kind == kind;
}

/* Where a sector's 2048 bytes of user data sit in its raw form. */
static int user_data_at(const struct Track* track)
{
    if (track->fileSectorBytes == kSector)
        return 0;
    return track->mode == kMode2 ? 24 : 16;
}

static int read_exactly(int fd, void* into, size_t count, int64_t offset)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t got = NEXT(pread)(fd, (char*)into + done, count - done, offset + (off_t)done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0 ? EIO : errno;
        done += (size_t)got;
    }
    return 0;
}

static int read_user_data(int fd, int32_t lba, void* into)
{
    const struct Sector sector = sector_at(lba);
    return read_exactly(fd, into, kSector, sector.offset + user_data_at(sector.track));
}

static uint8_t bcd(int number)
{
    return (uint8_t)((number / 10) << 4 | number % 10);
}

/* A sector as READ CD gives it with every field: a BIN of 2048-byte sectors
 * gets its sync and header made up, its error fields zero. */
static int read_raw(int fd, int32_t lba, uint8_t* into)
{
    const struct Sector sector = sector_at(lba);
    if (sector.kind == kSilence) {
        memset(into, 0, kRawSector);
        return 0;
    }
    if (sector.track->fileSectorBytes == kRawSector)
        return read_exactly(fd, into, kRawSector, sector.offset);
    static const uint8_t sync[12] = {0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0};
    const int32_t frames = lba + kLeadIn;
    memset(into, 0, kRawSector);
    memcpy(into, sync, sizeof sync);
    into[12] = bcd(frames / (60 * kFramesPerSecond));
    into[13] = bcd(frames / kFramesPerSecond % 60);
    into[14] = bcd(frames % kFramesPerSecond);
    into[15] = 1;
    return read_exactly(fd, into + 16, kSector, sector.offset);
}

static int64_t device_bytes(void)
{
    return (int64_t)settings.leadOut * kSector;
}

static void to_msf(int32_t lba, struct cdrom_msf0* msf)
{
    const int32_t frames = lba + kLeadIn;
    msf->minute = (uint8_t)(frames / (60 * kFramesPerSecond));
    msf->second = (uint8_t)(frames / kFramesPerSecond % 60);
    msf->frame = (uint8_t)(frames % kFramesPerSecond);
}

static int32_t from_msf(uint8_t minute, uint8_t second, uint8_t frame)
{
    return (minute * 60 + second) * kFramesPerSecond + frame - kLeadIn;
}

/* An address in the format asked for. */
static void put_address(union cdrom_addr* address, int format, int32_t lba)
{
    if (format == CDROM_LBA)
        address->lba = lba;
    else
        to_msf(lba, &address->msf);
}

/* A relative address: the drive gives it as MSF counted from zero, and the
 * kernel turns it into an LBA as if it were absolute, 150 short. */
static void put_relative(union cdrom_addr* address, int format, int32_t frames)
{
    if (format == CDROM_LBA) {
        address->lba = frames - kLeadIn;
    } else {
        address->msf.minute = (uint8_t)(frames / (60 * kFramesPerSecond));
        address->msf.second = (uint8_t)(frames / kFramesPerSecond % 60);
        address->msf.frame = (uint8_t)(frames % kFramesPerSecond);
    }
}

/* ---- the device as a file: stat, the link, the group ---------------------- */

static gid_t cdromGroup = 24;

static void look_up_cdrom_group(void)
{
    char buffer[4096];
    struct group entry, *found = NULL;
    if (getgrnam_r("cdrom", &entry, buffer, sizeof buffer, &found) == 0 && found != NULL)
        cdromGroup = found->gr_gid;
}

/* Looked up at the first stat, not while the settings load: the lookup may
 * open files through us. */
static gid_t readers_group(void)
{
    static pthread_once_t once = PTHREAD_ONCE_INIT;
    pthread_once(&once, look_up_cdrom_group);
    return cdromGroup;
}

enum PathIs { kOther, kDevice, kLink };

static enum PathIs path_is(const char* path)
{
    if (path == NULL || !enabled())
        return kOther;
    if (strcmp(path, settings.device) == 0)
        return kDevice;
    if (settings.link[0] && strcmp(path, settings.link) == 0)
        return kLink;
    return kOther;
}

/* What a call naming `path` reaches: the device, its link, or neither
 * (relative names count from the working folder only). */
static enum PathIs path_at(int dirfd, const char* path)
{
    if (path == NULL || (path[0] != '/' && dirfd != AT_FDCWD))
        return kOther;
    return path_is(path);
}

static void fill_stat(struct stat* status, enum PathIs what)
{
    memset(status, 0, sizeof *status);
    status->st_dev = makedev(0, 5); /* devtmpfs */
    status->st_nlink = 1;
    status->st_blksize = kPage;
    status->st_atim = status->st_mtim = status->st_ctim = settings.loaded;
    if (what == kLink) {
        status->st_ino = 1001;
        status->st_mode = S_IFLNK | 0777;
        status->st_size = (off_t)strlen(settings.linkTarget);
    } else {
        status->st_ino = 1000;
        status->st_mode = S_IFBLK | 0660;
        status->st_gid = readers_group();
        status->st_rdev = makedev(kCdromMajor, settings.minor);
    }
}

static void fill_statx(struct statx* status, enum PathIs what)
{
    struct stat plain;
    fill_stat(&plain, what);
    memset(status, 0, sizeof *status);
    status->stx_mask = STATX_BASIC_STATS;
    status->stx_blksize = (uint32_t)plain.st_blksize;
    status->stx_nlink = (uint32_t)plain.st_nlink;
    status->stx_uid = plain.st_uid;
    status->stx_gid = plain.st_gid;
    status->stx_mode = (uint16_t)plain.st_mode;
    status->stx_ino = plain.st_ino;
    status->stx_size = (uint64_t)plain.st_size;
    status->stx_atime.tv_sec = status->stx_mtime.tv_sec = status->stx_ctime.tv_sec = plain.st_mtim.tv_sec;
    status->stx_atime.tv_nsec = status->stx_mtime.tv_nsec = status->stx_ctime.tv_nsec =
        (uint32_t)plain.st_mtim.tv_nsec;
    status->stx_rdev_major = major(plain.st_rdev);
    status->stx_rdev_minor = minor(plain.st_rdev);
    status->stx_dev_major = major(plain.st_dev);
    status->stx_dev_minor = minor(plain.st_dev);
}

/* ---- the table of the device's descriptors --------------------------------
 * Lock-free, as close may come from a signal handler: a slot holds fd + 1
 * (0 when free) and the flags it was opened with. */

struct OpenDevice {
    int fdPlusOne;
    int flags;
};

static struct OpenDevice opened[kMaxOpen];
static int openCount;

static struct OpenDevice* find_open(int fd)
{
    if (fd < 0 || __atomic_load_n(&openCount, __ATOMIC_ACQUIRE) == 0)
        return NULL;
    for (int i = 0; i < kMaxOpen; ++i)
        if (__atomic_load_n(&opened[i].fdPlusOne, __ATOMIC_ACQUIRE) == fd + 1)
            return &opened[i];
    return NULL;
}

static int remember_open(int fd, int flags)
{
    for (int i = 0; i < kMaxOpen; ++i) {
        int expected = 0;
        if (__atomic_compare_exchange_n(&opened[i].fdPlusOne, &expected, fd + 1, 0, __ATOMIC_ACQ_REL,
                                        __ATOMIC_ACQUIRE)) {
            __atomic_store_n(&opened[i].flags, flags, __ATOMIC_RELEASE);
            __atomic_add_fetch(&openCount, 1, __ATOMIC_ACQ_REL);
            return 1;
        }
    }
    return 0;
}

static int forget_open(int fd)
{
    struct OpenDevice* entry = find_open(fd);
    int expected = fd + 1;
    if (entry == NULL ||
        !__atomic_compare_exchange_n(&entry->fdPlusOne, &expected, 0, 0, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return 0;
    __atomic_sub_fetch(&openCount, 1, __ATOMIC_ACQ_REL);
    return 1;
}

static int open_flags(const struct OpenDevice* entry)
{
    return __atomic_load_n(&entry->flags, __ATOMIC_ACQUIRE);
}

/* ---- the drive: one command at a time, its head, its log ---------------- */

static pthread_mutex_t drive = PTHREAD_MUTEX_INITIALIZER;
static int32_t head;

struct Command {
    const char* kind;
    struct timespec began;
    int32_t lba, count;
    int sought;
};

static void hold_drive(void)
{
    pthread_mutex_lock(&drive);
}

static void release_drive(void)
{
    pthread_mutex_unlock(&drive);
}

/* A child forked while another thread held the drive gets it free. */
static void before_fork(void)
{
    hold_drive();
}

static void child_after_fork(void)
{
    pthread_mutex_init(&drive, NULL);
}

__attribute__((constructor)) static void register_fork_handlers(void)
{
    pthread_atfork(before_fork, release_drive, child_after_fork);
}

static void begin_command(struct Command* command, const char* kind)
{
    hold_drive();
    memset(command, 0, sizeof *command);
    command->kind = kind;
    clock_gettime(CLOCK_MONOTONIC, &command->began);
}

static void wait_until(const struct timespec* deadline)
{
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, deadline, NULL) == EINTR) {
    }
}

/* The head reads `count` sectors from `lba`, seeking first where it is not
 * there: the caller waits for it, holding the drive. */
static void move_head(struct Command* command, int32_t lba, int32_t count)
{
    double seconds = 0;
    command->lba = lba;
    command->count = count;
    command->sought = lba != head;
    if (command->sought) {
        const double distance = lba > head ? lba - head : head - lba;
        seconds += kSeekSeconds + kAcrossSeconds * (distance < kDiscSectors ? distance / kDiscSectors : 1.0);
    }
    seconds += count / settings.sectorsPerSecond;
    head = lba + count;
    struct timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const long long nanoseconds = deadline.tv_nsec + (long long)(seconds * 1e9);
    deadline.tv_sec += (time_t)(nanoseconds / 1000000000LL);
    deadline.tv_nsec = (long)(nanoseconds % 1000000000LL);
    wait_until(&deadline);
}

/* A fault of the stand-in itself that the program under test must not see
 * as its own: said on stderr, once. */
static void warn_once(const char* what, const char* detail)
{
    static int warned;
    if (__atomic_exchange_n(&warned, 1, __ATOMIC_ACQ_REL))
        return;
    char line[PATH_MAX + 200];
    const int length = snprintf(line, sizeof line, "standin_drive: %s: %s\n", what, detail);
    if (NEXT(write)(2, line, length > 0 ? (size_t)length : 0) < 0) {
        /* stderr is gone too: nothing left to tell. */
    }
}

static void write_log(const struct Command* command, int error)
{
    if (!settings.log[0])
        return;
    char line[256];
    const char* result = error == 0 ? "ok" : strerrorname_np(error);
    char number[16];
    if (result == NULL) {
        snprintf(number, sizeof number, "%d", error);
        result = number;
    }
    const int length = snprintf(line, sizeof line, "%ld.%06ld %d %d %s %d %d %d %s\n", (long)command->began.tv_sec,
                                command->began.tv_nsec / 1000, (int)getpid(), (int)gettid(), command->kind,
                                command->lba, command->count, command->sought, result);
    /* Opened for each line: a program that closes every descriptor it does
     * not know cannot take the log's away. */
    const int saved = errno;
    const int fd = NEXT(open)(settings.log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    const int written = fd >= 0 && NEXT(write)(fd, line, (size_t)length) == length;
    if ((fd >= 0 && NEXT(close)(fd) != 0) || !written)
        warn_once("cannot write the log", settings.log);
    errno = saved;
}

/* Ends a command: logs it, lets the drive go, and returns -1 with errno set
 * for an error, `result` otherwise. */
static long end_command(struct Command* command, int error, long result)
{
    write_log(command, error);
    release_drive();
    if (error != 0) {
        errno = error;
        return -1;
    }
    return result;
}

/* A command that reads nothing from the disc, logged at once. */
static long note_command(const char* kind, int32_t lba, int error, long result)
{
    struct Command command;
    begin_command(&command, kind);
    command.lba = lba;
    return end_command(&command, error, result);
}

/* ---- the tray and the analog player ------------------------------------- */

static int trayOpen, mediaChanged;

enum PlayerState { kIdle, kPlaying, kPaused, kCompleted };

static struct {
    enum PlayerState state;
    int32_t at, end;         /* where it plays (or paused), and where it stops */
    struct timespec since;   /* when it was at `at`, playing */
} player;

static double seconds_since(const struct timespec* then)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)(now.tv_sec - then->tv_sec) + (now.tv_nsec - then->tv_nsec) / 1e9;
}

/* Where the player is now; a play that reached its end has completed. */
static int32_t player_position(void)
{
    if (player.state != kPlaying)
        return player.at;
    const int32_t at = player.at + (int32_t)(seconds_since(&player.since) * kFramesPerSecond);
    if (at < player.end)
        return at;
    player.state = kCompleted;
    player.at = player.end;
    return player.end;
}

/* Plays [start, end): the drive refuses a start outside an audio track or an
 * end past the lead-out (ILLEGAL REQUEST, EIO). */
static int play(int32_t start, int32_t end)
{
    if (start < 0 || end > settings.leadOut || start > end)
        return EIO;
    if (start == end) {
        player.state = kIdle;
        return 0;
    }
    const struct Sector first = sector_at(start);
    if (first.kind != kAudioSector && first.kind != kSilence)
        return EIO;
    player.state = kPlaying;
    player.at = start;
    player.end = end;
    clock_gettime(CLOCK_MONOTONIC, &player.since);
    return 0;
}

/* Fills in the player's status and position; returns the position. */
static int32_t fill_subchannel(struct cdrom_subchnl* q)
{
    const int32_t at = player_position();
    switch (player.state) {
    case kPlaying: q->cdsc_audiostatus = CDROM_AUDIO_PLAY; break;
    case kPaused: q->cdsc_audiostatus = CDROM_AUDIO_PAUSED; break;
    case kCompleted:
        /* Said once; then the drive has nothing to tell. */
        q->cdsc_audiostatus = CDROM_AUDIO_COMPLETED;
        player.state = kIdle;
        break;
    case kIdle: q->cdsc_audiostatus = CDROM_AUDIO_NO_STATUS; break;
    }
    const struct Track* track = track_at(at);
    q->cdsc_adr = 1;
    if (track == NULL) {
        q->cdsc_trk = CDROM_LEADOUT;
        q->cdsc_ind = 0;
        q->cdsc_ctrl = settings.tracks[settings.trackCount - 1].mode == kAudio ? 0 : CDROM_DATA_TRACK;
        put_relative(&q->cdsc_reladdr, q->cdsc_format, at - settings.leadOut);
    } else {
        q->cdsc_trk = (uint8_t)track->number;
        q->cdsc_ind = at < track->startLba ? 0 : 1;
        q->cdsc_ctrl = track->mode == kAudio ? 0 : CDROM_DATA_TRACK;
        /* In a pregap the relative time counts down to INDEX 01. */
        const int32_t relative = at < track->startLba ? track->startLba - at : at - track->startLba;
        put_relative(&q->cdsc_reladdr, q->cdsc_format, relative);
    }
    put_address(&q->cdsc_absaddr, q->cdsc_format, at);
    return at;
}

/* ---- reads ---------------------------------------------------------------- */

/* Copies the user data of the device's bytes [position, position + count)
 * from the BIN, the sectors all readable. */
static int copy_user_data(int fd, char* into, size_t count, int64_t position)
{
    size_t done = 0;
    while (done < count) {
        const int64_t at = position + (int64_t)done;
        const int32_t lba = (int32_t)(at / kSector);
        const size_t within = (size_t)(at % kSector);
        const size_t piece = kSector - within < count - done ? kSector - within : count - done;
        int error;
        if (piece == kSector) {
            error = read_user_data(fd, lba, into + done);
        } else {
            uint8_t sector[kSector];
            error = read_user_data(fd, lba, sector);
            memcpy(into + done, sector + within, piece);
        }
        if (error != 0)
            return error;
        done += piece;
    }
    return 0;
}

/* The first sector of [first, end) that is no readable data, or end. */
static int32_t first_unreadable(int32_t first, int32_t end)
{
    while (first < end && readable(first, kDataSector))
        ++first;
    return first;
}

/* The device's block reads, of `count` bytes at byte `position`, as the
 * kernel serves them: a short read at the end; with O_DIRECT, whole sectors,
 * only those asked for, all or nothing; without, through the page cache,
 * whose 4096-byte pages hold two sectors each, so that a page holding an
 * unreadable sector fails the read of either. The pages before a failed
 * one are returned, as a short read. */
static ssize_t device_read(int fd, int flags, void* into, size_t count, int64_t position)
{
    if (position < 0)
        return errno = EINVAL, -1;
    if (position >= device_bytes())
        return 0;
    if ((int64_t)count > device_bytes() - position)
        count = (size_t)(device_bytes() - position);
    if (count == 0)
        return 0;
    const int64_t stop = position + (int64_t)count;

    struct Command command;
    if (flags & O_DIRECT) {
        if (position % kSector != 0 || count % kSector != 0)
            return errno = EINVAL, -1;
        const int32_t first = (int32_t)(position / kSector), end = (int32_t)(stop / kSector);
        begin_command(&command, "data");
        if (trayOpen)
            return end_command(&command, ENOMEDIUM, 0);
        move_head(&command, first, end - first);
        const int error = first_unreadable(first, end) < end ? EIO : copy_user_data(fd, into, count, position);
        return end_command(&command, error, (long)count);
    }

    const int32_t first = (int32_t)(position / kPage) * kSectorsPerPage;
    int32_t end = (int32_t)((stop + kPage - 1) / kPage) * kSectorsPerPage;
    if (end > settings.leadOut)
        end = settings.leadOut;
    const int32_t unreadable = first_unreadable(first, end);
    const int32_t failedPage = unreadable < end ? unreadable / kSectorsPerPage * kSectorsPerPage : end;
    begin_command(&command, "data");
    if (trayOpen)
        return end_command(&command, ENOMEDIUM, 0);
    size_t done = 0;
    if (failedPage > first) {
        move_head(&command, first, (failedPage < end ? failedPage : end) - first);
        const int64_t goodStop = (int64_t)failedPage * kSector < stop ? (int64_t)failedPage * kSector : stop;
        done = (size_t)(goodStop - position);
        const int error = copy_user_data(fd, into, done, position);
        if (failedPage >= end || error != 0)
            return end_command(&command, error, (long)done);
        /* The good pages are in; the failed page is a command of its own. */
        write_log(&command, 0);
        command.sought = 0;
        clock_gettime(CLOCK_MONOTONIC, &command.began);
    }
    const int32_t failedEnd = failedPage + kSectorsPerPage < settings.leadOut ? failedPage + kSectorsPerPage
                                                                              : settings.leadOut;
    move_head(&command, failedPage, failedEnd - failedPage);
    end_command(&command, EIO, 0);
    if (done > 0)
        return (ssize_t)done;
    return errno = EIO, -1;
}

/* ---- the ioctls ------------------------------------------------------------ */

static int32_t track_start(int number)
{
    if (number == CDROM_LEADOUT)
        return settings.leadOut;
    return settings.tracks[number - settings.tracks[0].number].startLba;
}

static int has_track(int number)
{
    return number == CDROM_LEADOUT ||
           (number >= settings.tracks[0].number && number < settings.tracks[0].number + settings.trackCount);
}

/* CDROMREADTOCENTRY: a track the disc does not have is the drive's ILLEGAL
 * REQUEST, EIO; the lead-out takes the last track's control bits. */
static int read_toc_entry(struct Command* command, struct cdrom_tocentry* entry)
{
    if (!has_track(entry->cdte_track))
        return EIO;
    const struct Track* track = entry->cdte_track == CDROM_LEADOUT
                                    ? &settings.tracks[settings.trackCount - 1]
                                    : &settings.tracks[entry->cdte_track - settings.tracks[0].number];
    command->lba = track_start(entry->cdte_track);
    entry->cdte_adr = 1;
    entry->cdte_ctrl = track->mode == kAudio ? 0 : CDROM_DATA_TRACK;
    entry->cdte_datamode = track->mode == kAudio ? 0 : 1;
    put_address(&entry->cdte_addr, entry->cdte_format, command->lba);
    return 0;
}

static int is_audio(int32_t lba)
{
    const enum SectorKind kind = sector_at(lba).kind;
    return kind == kAudioSector || kind == kSilence;
}

/* CDROMREADAUDIO: frames of digital audio, as the BIN holds them. The frames
 * before a failed one are delivered, as the kernel's copies are. */
static int read_audio(struct Command* command, int fd, const struct cdrom_read_audio* request, int32_t lba)
{
    command->lba = lba;
    if (settings.noAudio)
        return EIO; /* refused before the head moves */
    move_head(command, lba, request->nframes);
    for (int32_t frame = 0; frame < request->nframes; ++frame) {
        const int32_t at = lba + frame;
        if (at >= settings.badFrom || !is_audio(at))
            return EIO;
        const int error = read_raw(fd, at, request->buf + (size_t)frame * kRawSector);
        if (error != 0)
            return error;
    }
    return 0;
}

/* CDROMREADRAW and CDROMREADMODE1: one sector written over the buffer that
 * held its address. READ CD for Mode 1 refuses any other sector. */
static int read_one_sector(struct Command* command, int fd, uint8_t* buffer, int32_t lba, int raw)
{
    command->lba = lba;
    if (lba >= settings.leadOut)
        return EIO;
    move_head(command, lba, 1);
    const struct Sector sector = sector_at(lba);
    if (lba >= settings.badFrom || sector.kind == kGap)
        return EIO;
    if (raw)
        return read_raw(fd, lba, buffer);
    if (sector.kind != kDataSector || sector.track->mode != kMode1)
        return EIO;
    return read_user_data(fd, lba, buffer);
}

/* PLAYMSF, PLAYBLK and PLAYTRKIND as the range they play, or EIO. */
static int play_range(unsigned long request, const void* argument, int32_t* start, int32_t* end)
{
    if (request == CDROMPLAYMSF) {
        const struct cdrom_msf* msf = argument;
        *start = from_msf(msf->cdmsf_min0, msf->cdmsf_sec0, msf->cdmsf_frame0);
        *end = from_msf(msf->cdmsf_min1, msf->cdmsf_sec1, msf->cdmsf_frame1);
    } else if (request == CDROMPLAYBLK) {
        const struct cdrom_blk* block = argument;
        *start = (int32_t)block->from;
        *end = *start + block->len;
    } else {
        /* As sr plays a track and index range: from the first track's start
         * to the start of the track after the last; the indexes go unheard. */
        const struct cdrom_ti* ti = argument;
        const int last = settings.tracks[settings.trackCount - 1].number;
        const int after = ti->cdti_trk1 >= last ? CDROM_LEADOUT : ti->cdti_trk1 + 1;
        if (!has_track(ti->cdti_trk0) || ti->cdti_trk0 == CDROM_LEADOUT)
            return EIO;
        *start = track_start(ti->cdti_trk0);
        *end = track_start(after);
    }
    return 0;
}

/* Pause and resume: an error where no play is there to pause or resume
 * (COMMAND SEQUENCE ERROR); pausing a pause, resuming a play, are fine. */
static int pause_or_resume(struct Command* command, int pause)
{
    command->lba = player_position();
    if (player.state == kPlaying && pause) {
        player.state = kPaused;
        player.at = command->lba;
    } else if (player.state == kPaused && !pause) {
        player.state = kPlaying;
        clock_gettime(CLOCK_MONOTONIC, &player.since);
    } else if (player.state != kPlaying && player.state != kPaused) {
        return EIO;
    }
    return 0;
}

static const char* command_kind(unsigned long request)
{
    switch (request) {
    case CDROMREADTOCHDR:
    case CDROMREADTOCENTRY: return "toc";
    case CDROMREADAUDIO: return "audio";
    case CDROMREADRAW: return "raw";
    case CDROMREADMODE1: return "mode1";
    case CDROMPLAYMSF:
    case CDROMPLAYBLK:
    case CDROMPLAYTRKIND: return "play";
    case CDROMPAUSE: return "pause";
    case CDROMRESUME: return "resume";
    case CDROMSTOP: return "stop";
    case CDROMSUBCHNL: return "subchnl";
    case CDROM_GET_CAPABILITY:
    case CDROM_DRIVE_STATUS:
    case CDROM_DISC_STATUS:
    case CDROM_MEDIA_CHANGED:
    case CDROM_GET_MCN:
    case CDROMMULTISESSION:
    case CDROMEJECT:
    case CDROMCLOSETRAY:
    case CDROMSTART:
    case CDROM_LOCKDOOR:
    case CDROM_SELECT_SPEED: return "status";
    default: return NULL;
    }
}

/* What the kernel checks before it asks the drive: 0, EFAULT or EINVAL.
 * Sets `lba` for the commands that take an address. */
static int check_request(unsigned long request, void* argument, int32_t* lba)
{
    switch (request) {
    case CDROM_GET_CAPABILITY:
    case CDROM_DRIVE_STATUS:
    case CDROM_DISC_STATUS:
    case CDROM_MEDIA_CHANGED:
    case CDROMEJECT:
    case CDROMCLOSETRAY:
    case CDROMSTART:
    case CDROMSTOP:
    case CDROMPAUSE:
    case CDROMRESUME:
    case CDROM_LOCKDOOR:
    case CDROM_SELECT_SPEED: return 0; /* no argument, or a number */
    default: break;
    }
    if (argument == NULL)
        return EFAULT;
    switch (request) {
    case CDROMREADTOCENTRY: {
        const struct cdrom_tocentry* entry = argument;
        return entry->cdte_format == CDROM_LBA || entry->cdte_format == CDROM_MSF ? 0 : EINVAL;
    }
    case CDROMSUBCHNL: {
        const struct cdrom_subchnl* q = argument;
        return q->cdsc_format == CDROM_LBA || q->cdsc_format == CDROM_MSF ? 0 : EINVAL;
    }
    case CDROMMULTISESSION: {
        const struct cdrom_multisession* session = argument;
        return session->addr_format == CDROM_LBA || session->addr_format == CDROM_MSF ? 0 : EINVAL;
    }
    case CDROMREADAUDIO: {
        const struct cdrom_read_audio* audio = argument;
        if (audio->addr_format == CDROM_MSF)
            *lba = from_msf(audio->addr.msf.minute, audio->addr.msf.second, audio->addr.msf.frame);
        else if (audio->addr_format == CDROM_LBA)
            *lba = audio->addr.lba;
        else
            return EINVAL;
        if (*lba < 0 || audio->nframes <= 0 || audio->nframes > kFramesPerSecond)
            return EINVAL;
        return audio->buf == NULL ? EFAULT : 0;
    }
    case CDROMREADRAW:
    case CDROMREADMODE1: {
        /* The kernel reads a struct cdrom_msf at the buffer's start. */
        const uint8_t* msf = argument;
        *lba = from_msf(msf[0], msf[1], msf[2]);
        return *lba < 0 ? EINVAL : 0;
    }
    default: return 0;
    }
}

/* Commands a drive answers with its tray open. */
static int needs_disc(unsigned long request)
{
    switch (request) {
    case CDROM_GET_CAPABILITY:
    case CDROM_DRIVE_STATUS:
    case CDROM_DISC_STATUS:
    case CDROM_MEDIA_CHANGED:
    case CDROMEJECT:
    case CDROMCLOSETRAY:
    case CDROMSTART:
    case CDROMSTOP:
    case CDROM_LOCKDOOR:
    case CDROM_SELECT_SPEED: return 0;
    default: return 1;
    }
}

/* The block layer's own ioctls, which never reach the drive; ENOTTY for
 * any other. */
static long block_ioctl(unsigned long request, void* argument)
{
    switch (request) {
    case BLKGETSIZE64:
    case BLKGETSIZE:
    case BLKSSZGET:
    case BLKBSZGET:
    case BLKPBSZGET:
    case BLKROGET: break;
    default: return errno = ENOTTY, -1;
    }
    if (argument == NULL)
        return errno = EFAULT, -1;
    switch (request) {
    case BLKGETSIZE64: *(uint64_t*)argument = (uint64_t)device_bytes(); break;
    case BLKGETSIZE: *(unsigned long*)argument = (unsigned long)(device_bytes() / 512); break;
    case BLKSSZGET:
    case BLKBSZGET: *(int*)argument = kSector; break;
    case BLKPBSZGET: *(unsigned int*)argument = kSector; break;
    case BLKROGET: *(int*)argument = 1; break;
    }
    return 0;
}

static long drive_ioctl(int fd, unsigned long request, void* argument)
{
    const char* kind = command_kind(request);
    if (kind == NULL)
        return block_ioctl(request, argument);
    int32_t lba = 0;
    const int invalid = check_request(request, argument, &lba);
    if (invalid != 0)
        return errno = invalid, -1;

    struct Command command;
    begin_command(&command, kind);
    if (trayOpen && needs_disc(request))
        return end_command(&command, ENOMEDIUM, 0);
    long result = 0;
    int error = 0;
    switch (request) {
    case CDROM_GET_CAPABILITY: result = kCapabilities; break;
    case CDROM_DRIVE_STATUS: result = trayOpen ? CDS_TRAY_OPEN : CDS_DISC_OK; break;
    case CDROM_DISC_STATUS: {
        int audio = 0, data = 0;
        for (int i = 0; i < settings.trackCount; ++i)
            ++*(settings.tracks[i].mode == kAudio ? &audio : &data);
        result = trayOpen ? CDS_NO_DISC : !data ? CDS_AUDIO : audio ? CDS_MIXED : CDS_DATA_1;
        break;
    }
    case CDROM_MEDIA_CHANGED:
        result = mediaChanged;
        mediaChanged = 0;
        break;
    case CDROM_GET_MCN: {
        struct cdrom_mcn* mcn = argument;
        memset(mcn, 0, sizeof *mcn);
        memcpy(mcn->medium_catalog_number, settings.catalog, 13);
        break;
    }
    case CDROMMULTISESSION: {
        struct cdrom_multisession* session = argument;
        session->xa_flag = 0;
        put_address(&session->addr, session->addr_format, 0);
        break;
    }
    case CDROMEJECT:
        trayOpen = 1;
        player.state = kIdle;
        break;
    case CDROMCLOSETRAY:
        mediaChanged |= trayOpen;
        trayOpen = 0;
        break;
    case CDROMSTART:
    case CDROM_LOCKDOOR:
    /* Taken; the scenario's speed stays, so that the log's times follow from it. */
    case CDROM_SELECT_SPEED: break;

    case CDROMREADTOCHDR: {
        struct cdrom_tochdr* header = argument;
        header->cdth_trk0 = (uint8_t)settings.tracks[0].number;
        header->cdth_trk1 = (uint8_t)settings.tracks[settings.trackCount - 1].number;
        break;
    }
    case CDROMREADTOCENTRY: error = read_toc_entry(&command, argument); break;
    case CDROMREADAUDIO: error = read_audio(&command, fd, argument, lba); break;
    case CDROMREADRAW:
    case CDROMREADMODE1: error = read_one_sector(&command, fd, argument, lba, request == CDROMREADRAW); break;

    case CDROMPLAYMSF:
    case CDROMPLAYBLK:
    case CDROMPLAYTRKIND: {
        int32_t start = 0, end = 0;
        error = play_range(request, argument, &start, &end);
        if (error == 0)
            error = play(start, end);
        command.lba = start;
        command.count = end - start;
        break;
    }
    case CDROMPAUSE:
    case CDROMRESUME: error = pause_or_resume(&command, request == CDROMPAUSE); break;
    case CDROMSTOP:
        player.at = player_position();
        player.state = kIdle;
        break;
    case CDROMSUBCHNL:
        command.lba = fill_subchannel(argument);
        break;
    }
    return end_command(&command, error, result);
}

/* ---- the wrappers ---------------------------------------------------------- */

static int mode_argument_needed(int flags)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

/* An open of the device (or its link): a descriptor of the BIN, read-only,
 * remembered with its flags. An open for writing that may block checks the
 * disc, which is no writable one: EROFS. */
static int open_device(int flags)
{
    struct Command command;
    begin_command(&command, "open");
    int error = 0;
    if (settings.denied)
        error = EACCES;
    else if ((flags & O_ACCMODE) != O_RDONLY && !(flags & O_NONBLOCK))
        error = EROFS;
    else if ((flags & O_CREAT) && (flags & O_EXCL))
        error = EEXIST;
    else if (flags & O_DIRECTORY)
        error = ENOTDIR;
    int fd = -1;
    if (error == 0) {
        fd = NEXT(open)(settings.bin, O_RDONLY | (flags & (O_CLOEXEC | O_NONBLOCK | O_PATH)));
        if (fd < 0) {
            error = errno;
        } else if (!remember_open(fd, flags)) {
            NEXT(close)(fd);
            error = EMFILE;
        }
    }
    if (error == 0 && (flags & O_NONBLOCK) == 0 && trayOpen) {
        /* The kernel closes the tray for an open that may block. */
        mediaChanged = 1;
        trayOpen = 0;
    }
    return (int)end_command(&command, error, fd);
}

#define OPEN_WRAPPER(name, ...)                                                      \
    EXPORT int name(const char* path, int flags, ...)                                \
    {                                                                                \
        mode_t mode = 0;                                                             \
        if (mode_argument_needed(flags)) {                                           \
            va_list arguments;                                                       \
            va_start(arguments, flags);                                              \
            mode = va_arg(arguments, mode_t);                                        \
            va_end(arguments);                                                       \
        }                                                                            \
        if (path_is(path) != kOther)                                                 \
            return open_device(flags);                                               \
        return NEXT(name)(path, flags, mode);                                        \
    }
OPEN_WRAPPER(open)
OPEN_WRAPPER(open64)

#define OPENAT_WRAPPER(name)                                                         \
    EXPORT int name(int dirfd, const char* path, int flags, ...)                     \
    {                                                                                \
        mode_t mode = 0;                                                             \
        if (mode_argument_needed(flags)) {                                           \
            va_list arguments;                                                       \
            va_start(arguments, flags);                                              \
            mode = va_arg(arguments, mode_t);                                        \
            va_end(arguments);                                                       \
        }                                                                            \
        if (path_at(dirfd, path) != kOther)                                          \
            return open_device(flags);                                               \
        return NEXT(name)(dirfd, path, flags, mode);                                 \
    }
OPENAT_WRAPPER(openat)
OPENAT_WRAPPER(openat64)

EXPORT int __open_2(const char* path, int flags)
{
    return path_is(path) != kOther ? open_device(flags) : NEXT(__open_2)(path, flags);
}

EXPORT int __open64_2(const char* path, int flags)
{
    return path_is(path) != kOther ? open_device(flags) : NEXT(__open64_2)(path, flags);
}

EXPORT int __openat_2(int dirfd, const char* path, int flags)
{
    return path_at(dirfd, path) != kOther ? open_device(flags) : NEXT(__openat_2)(dirfd, path, flags);
}

EXPORT int __openat64_2(int dirfd, const char* path, int flags)
{
    return path_at(dirfd, path) != kOther ? open_device(flags) : NEXT(__openat64_2)(dirfd, path, flags);
}

EXPORT int close(int fd)
{
    if (forget_open(fd))
        note_command("close", 0, 0, 0);
    return NEXT(close)(fd);
}

EXPORT int close_range(unsigned int first, unsigned int last, int flags)
{
    if ((flags & CLOSE_RANGE_CLOEXEC) == 0)
        for (int i = 0; i < kMaxOpen; ++i) {
            const int fd = __atomic_load_n(&opened[i].fdPlusOne, __ATOMIC_ACQUIRE) - 1;
            if (fd >= 0 && (unsigned)fd >= first && (unsigned)fd <= last && forget_open(fd))
                note_command("close", 0, 0, 0);
        }
    return NEXT(close_range)(first, last, flags);
}

EXPORT void closefrom(int lowest)
{
    close_range((unsigned)(lowest < 0 ? 0 : lowest), ~0U, 0);
}

/* `copy` now refers to what `original` does: returns `copy`, or -1 with
 * EMFILE and the copy closed where the table is full. */
static int note_copy(int original, int copy)
{
    if (copy < 0 || original == copy)
        return copy;
    forget_open(copy);
    const struct OpenDevice* entry = find_open(original);
    if (entry != NULL && !remember_open(copy, open_flags(entry))) {
        NEXT(close)(copy);
        return errno = EMFILE, -1;
    }
    return copy;
}

EXPORT int dup(int fd)
{
    return note_copy(fd, NEXT(dup)(fd));
}

EXPORT int dup2(int fd, int copy)
{
    return note_copy(fd, NEXT(dup2)(fd, copy));
}

EXPORT int dup3(int fd, int copy, int flags)
{
    return note_copy(fd, NEXT(dup3)(fd, copy, flags));
}

/* fcntl keeps O_DIRECT in the table, as the BIN's file system need not allow
 * it, and the table follows F_DUPFD. */
static int device_fcntl(int (*next)(int, int, ...), int fd, int command, void* argument)
{
    struct OpenDevice* entry = find_open(fd);
    if (entry == NULL)
        return next(fd, command, argument);
    switch (command) {
    case F_GETFL: {
        const int flags = next(fd, command);
        return flags < 0 ? flags : flags | (open_flags(entry) & O_DIRECT);
    }
    case F_SETFL: {
        const int flags = (int)(long)argument;
        const int result = next(fd, command, flags & ~O_DIRECT);
        if (result == 0)
            __atomic_store_n(&entry->flags, (open_flags(entry) & ~(O_DIRECT | O_NONBLOCK)) |
                                                (flags & (O_DIRECT | O_NONBLOCK)), __ATOMIC_RELEASE);
        return result;
    }
    case F_DUPFD:
    case F_DUPFD_CLOEXEC: return note_copy(fd, next(fd, command, argument));
    default: return next(fd, command, argument);
    }
}

EXPORT int fcntl(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return device_fcntl(NEXT(fcntl), fd, command, argument);
}

EXPORT int fcntl64(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return device_fcntl(NEXT(fcntl64), fd, command, argument);
}

/* The device's position is the BIN descriptor's own offset, shared by its
 * copies as the kernel shares a file's. */
static ssize_t read_at_position(int fd, const struct OpenDevice* entry, void* into, size_t count)
{
    const off_t position = NEXT(lseek)(fd, 0, SEEK_CUR);
    if (position < 0)
        return -1;
    const ssize_t got = device_read(fd, open_flags(entry), into, count, position);
    if (got > 0 && NEXT(lseek)(fd, position + got, SEEK_SET) < 0)
        return -1;
    return got;
}

EXPORT ssize_t read(int fd, void* into, size_t count)
{
    const struct OpenDevice* entry = find_open(fd);
    if (entry == NULL || (open_flags(entry) & O_PATH))
        return NEXT(read)(fd, into, count);
    return read_at_position(fd, entry, into, count);
}

EXPORT ssize_t pread(int fd, void* into, size_t count, off_t offset)
{
    const struct OpenDevice* entry = find_open(fd);
    if (entry == NULL || (open_flags(entry) & O_PATH))
        return NEXT(pread)(fd, into, count, offset);
    return device_read(fd, open_flags(entry), into, count, offset);
}

EXPORT ssize_t pread64(int fd, void* into, size_t count, off_t offset)
{
    const struct OpenDevice* entry = find_open(fd);
    if (entry == NULL || (open_flags(entry) & O_PATH))
        return NEXT(pread64)(fd, into, count, offset);
    return device_read(fd, open_flags(entry), into, count, offset);
}

/* readv and preadv as one read into a buffer of their size, scattered. */
static ssize_t device_readv(int fd, const struct OpenDevice* entry, const struct iovec* pieces, int count,
                            off_t offset, int atPosition)
{
    if (count < 0 || count > IOV_MAX)
        return errno = EINVAL, -1;
    size_t total = 0;
    for (int i = 0; i < count; ++i)
        total += pieces[i].iov_len;
    char* buffer = malloc(total ? total : 1);
    if (buffer == NULL)
        return errno = ENOMEM, -1;
    const ssize_t got = atPosition ? read_at_position(fd, entry, buffer, total)
                                   : device_read(fd, open_flags(entry), buffer, total, offset);
    size_t copied = 0;
    for (int i = 0; got > 0 && i < count && copied < (size_t)got; ++i) {
        const size_t piece = pieces[i].iov_len < (size_t)got - copied ? pieces[i].iov_len : (size_t)got - copied;
        memcpy(pieces[i].iov_base, buffer + copied, piece);
        copied += piece;
    }
    const int saved = errno;
    free(buffer);
    errno = saved;
    return got;
}

EXPORT ssize_t readv(int fd, const struct iovec* pieces, int count)
{
    const struct OpenDevice* entry = find_open(fd);
    if (entry == NULL || (open_flags(entry) & O_PATH))
        return NEXT(readv)(fd, pieces, count);
    return device_readv(fd, entry, pieces, count, 0, 1);
}

EXPORT ssize_t preadv(int fd, const struct iovec* pieces, int count, off_t offset)
{
    const struct OpenDevice* entry = find_open(fd);
    if (entry == NULL || (open_flags(entry) & O_PATH))
        return NEXT(preadv)(fd, pieces, count, offset);
    return device_readv(fd, entry, pieces, count, offset, 0);
}

EXPORT ssize_t preadv64(int fd, const struct iovec* pieces, int count, off_t offset)
{
    const struct OpenDevice* entry = find_open(fd);
    if (entry == NULL || (open_flags(entry) & O_PATH))
        return NEXT(preadv64)(fd, pieces, count, offset);
    return device_readv(fd, entry, pieces, count, offset, 0);
}

/* A block device seeks within its size only. */
static off_t device_seek(int fd, off_t offset, int whence)
{
    const off_t size = device_bytes();
    off_t target;
    switch (whence) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: {
        const off_t now = NEXT(lseek)(fd, 0, SEEK_CUR);
        if (now < 0)
            return -1;
        target = now + offset;
        break;
    }
    case SEEK_END: target = size + offset; break;
    case SEEK_DATA: target = offset; break;
    case SEEK_HOLE: target = offset < size ? size : offset; break;
    default: return errno = EINVAL, -1;
    }
    if ((whence == SEEK_DATA || whence == SEEK_HOLE) && (offset < 0 || offset >= size))
        return errno = ENXIO, -1;
    if (target < 0 || target > size)
        return errno = EINVAL, -1;
    return NEXT(lseek)(fd, target, SEEK_SET);
}

EXPORT off_t lseek(int fd, off_t offset, int whence)
{
    const struct OpenDevice* entry = find_open(fd);
    if (entry == NULL || (open_flags(entry) & O_PATH))
        return NEXT(lseek)(fd, offset, whence);
    return device_seek(fd, offset, whence);
}

EXPORT off_t lseek64(int fd, off_t offset, int whence)
{
    const struct OpenDevice* entry = find_open(fd);
    if (entry == NULL || (open_flags(entry) & O_PATH))
        return NEXT(lseek64)(fd, offset, whence);
    return device_seek(fd, offset, whence);
}

EXPORT int ioctl(int fd, unsigned long request, ...)
{
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    const struct OpenDevice* entry = find_open(fd);
    if (entry == NULL || (open_flags(entry) & O_PATH))
        return NEXT(ioctl)(fd, request, argument);
    return (int)drive_ioctl(fd, request, argument);
}

/* ---- stat and its many names ------------------------------------------------ */

/* The device's stat for a path, following the link unless told not to; 0
 * when the path is neither. */
static int fake_path_stat(const char* path, int dirfd, int follow, struct stat* status)
{
    const enum PathIs what = path_at(dirfd, path);
    if (what == kOther)
        return 0;
    fill_stat(status, what == kLink && !follow ? kLink : kDevice);
    return 1;
}

static int fake_fd_stat(int fd, struct stat* status)
{
    if (find_open(fd) == NULL)
        return 0;
    fill_stat(status, kDevice);
    return 1;
}

/* Whether an *at call names its descriptor itself. */
static int names_descriptor(const char* path, int flags)
{
    return path != NULL && path[0] == '\0' && (flags & AT_EMPTY_PATH);
}

/* fstatat's path, or with AT_EMPTY_PATH and "" its descriptor. */
static int fake_at_stat(int dirfd, const char* path, int flags, struct stat* status)
{
    if (names_descriptor(path, flags))
        return fake_fd_stat(dirfd, status);
    return fake_path_stat(path, dirfd, !(flags & AT_SYMLINK_NOFOLLOW), status);
}

EXPORT int stat(const char* path, struct stat* status)
{
    return fake_path_stat(path, AT_FDCWD, 1, status) ? 0 : NEXT(stat)(path, status);
}

EXPORT int stat64(const char* path, struct stat64* status)
{
    return fake_path_stat(path, AT_FDCWD, 1, (struct stat*)status) ? 0 : NEXT(stat64)(path, status);
}

EXPORT int lstat(const char* path, struct stat* status)
{
    return fake_path_stat(path, AT_FDCWD, 0, status) ? 0 : NEXT(lstat)(path, status);
}

EXPORT int lstat64(const char* path, struct stat64* status)
{
    return fake_path_stat(path, AT_FDCWD, 0, (struct stat*)status) ? 0 : NEXT(lstat64)(path, status);
}

EXPORT int fstat(int fd, struct stat* status)
{
    return fake_fd_stat(fd, status) ? 0 : NEXT(fstat)(fd, status);
}

EXPORT int fstat64(int fd, struct stat64* status)
{
    return fake_fd_stat(fd, (struct stat*)status) ? 0 : NEXT(fstat64)(fd, status);
}

EXPORT int fstatat(int dirfd, const char* path, struct stat* status, int flags)
{
    return fake_at_stat(dirfd, path, flags, status) ? 0 : NEXT(fstatat)(dirfd, path, status, flags);
}

EXPORT int fstatat64(int dirfd, const char* path, struct stat64* status, int flags)
{
    return fake_at_stat(dirfd, path, flags, (struct stat*)status) ? 0 : NEXT(fstatat64)(dirfd, path, status, flags);
}

/* The old names, which programs built before glibc 2.33 call. On x86-64 the
 * structure of every version is the kernel's, as today's stat fills it. */
EXPORT int __xstat(int version, const char* path, struct stat* status)
{
    (void)version;
    return stat(path, status);
}

EXPORT int __xstat64(int version, const char* path, struct stat64* status)
{
    (void)version;
    return stat64(path, status);
}

EXPORT int __lxstat(int version, const char* path, struct stat* status)
{
    (void)version;
    return lstat(path, status);
}

EXPORT int __lxstat64(int version, const char* path, struct stat64* status)
{
    (void)version;
    return lstat64(path, status);
}

EXPORT int __fxstat(int version, int fd, struct stat* status)
{
    (void)version;
    return fstat(fd, status);
}

EXPORT int __fxstat64(int version, int fd, struct stat64* status)
{
    (void)version;
    return fstat64(fd, status);
}

EXPORT int __fxstatat(int version, int dirfd, const char* path, struct stat* status, int flags)
{
    (void)version;
    return fstatat(dirfd, path, status, flags);
}

EXPORT int __fxstatat64(int version, int dirfd, const char* path, struct stat64* status, int flags)
{
    (void)version;
    return fstatat64(dirfd, path, status, flags);
}

EXPORT int statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* status)
{
    enum PathIs what = kOther;
    if (names_descriptor(path, flags))
        what = find_open(dirfd) ? kDevice : kOther;
    else if ((what = path_at(dirfd, path)) == kLink && !(flags & AT_SYMLINK_NOFOLLOW))
        what = kDevice;
    if (what == kOther)
        return NEXT(statx)(dirfd, path, flags, mask, status);
    fill_statx(status, what);
    return 0;
}

/* ---- access, readlink ---------------------------------------------------------- */

static int device_access(enum PathIs what, int mode)
{
    if (what == kLink || mode == F_OK)
        return 0;
    if ((mode & X_OK) || (settings.denied && (mode & (R_OK | W_OK))))
        return errno = EACCES, -1;
    return 0;
}

EXPORT int access(const char* path, int mode)
{
    const enum PathIs what = path_is(path);
    return what == kOther ? NEXT(access)(path, mode) : device_access(kDevice, mode);
}

EXPORT int euidaccess(const char* path, int mode)
{
    const enum PathIs what = path_is(path);
    return what == kOther ? NEXT(euidaccess)(path, mode) : device_access(kDevice, mode);
}

EXPORT int eaccess(const char* path, int mode)
{
    const enum PathIs what = path_is(path);
    return what == kOther ? NEXT(eaccess)(path, mode) : device_access(kDevice, mode);
}

EXPORT int faccessat(int dirfd, const char* path, int mode, int flags)
{
    enum PathIs what = path_at(dirfd, path);
    if (what == kOther)
        return NEXT(faccessat)(dirfd, path, mode, flags);
    if (what == kLink && !(flags & AT_SYMLINK_NOFOLLOW))
        what = kDevice;
    return device_access(what, mode);
}

static ssize_t device_readlink(enum PathIs what, char* into, size_t size)
{
    if (what != kLink)
        return errno = EINVAL, -1;
    size_t length = strlen(settings.linkTarget);
    if (length > size)
        length = size;
    memcpy(into, settings.linkTarget, length);
    return (ssize_t)length;
}

EXPORT ssize_t readlink(const char* path, char* into, size_t size)
{
    const enum PathIs what = path_is(path);
    return what == kOther ? NEXT(readlink)(path, into, size) : device_readlink(what, into, size);
}

EXPORT ssize_t readlinkat(int dirfd, const char* path, char* into, size_t size)
{
    const enum PathIs what = path_at(dirfd, path);
    return what == kOther ? NEXT(readlinkat)(dirfd, path, into, size) : device_readlink(what, into, size);
}

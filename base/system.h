// The launcher's one seam over the operating system.
//
// Everything the launch touches outside its own memory goes through this
// interface: the Win32 side implements it (windows/win32_system.h, one small
// file per operation) and the unit tests drive the same code through a
// recording fake (tests/unit/recording_system.h). Paths are the system's
// own, formed by the caller (base/paths.h); the seam never rewrites them,
// but where the system's names differ by case and a name of the path is not
// there as spelled, it takes the one that differs only in case: Linux shows
// a CD's names in lower case, and the core asks for them as DOS spells them.
// The emulator does no such thing: what it opens itself, the core hands it
// by the names the folder holds (Platform::namesDifferByCase,
// launch/dos_folder.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/language.h"
#include "base/platform.h"
#include "base/texts.h"

namespace zolvan {

// The result of an operation whose failure the user may have to hear about.
// An empty reason means success; otherwise it is the system's own sentence,
// such as "Access is denied.".
struct Outcome {
    std::wstring reason;
    bool ok() const { return reason.empty(); }
};

enum class CopyResult {
    kCopied,
    kSourceFailed,       // the source could not be opened or read; no destination is left
    kDestinationInUse,   // another program holds the destination, which keeps what it held
    kDestinationFull,    // the disk filled up; no destination is left
    kDestinationFailed,  // the destination could not be made or written; it may be gone
    kCancelled,          // stopped on request; no destination is left
};

// How a copy ended, with the system's own sentence when it failed.
struct CopyOutcome {
    CopyResult result = CopyResult::kCopied;
    std::wstring reason;
};

// What a drive offers: the bytes this user may still write on it, and the
// size of its cluster, the least any file of one byte or more takes.
struct DiskSpace {
    std::int64_t freeBytes = 0;
    std::int64_t clusterBytes = 1;
    // The root of the file system, as the player's messages name it where
    // the drive has no room ("free some space on {volume}"): on Linux the
    // mount point that holds the folder ("/", "/home", "/media/me/STICK"),
    // which its path does not tell. Empty where every path begins with its
    // drive ("C:\", "\\server\share"), which the messages name from the
    // path itself: Windows leaves it so.
    std::wstring root = {};
};

// Told the bytes of the file copied so far as a copy goes on; returning false
// asks the copy to stop.
using CopyListener = std::function<bool(std::int64_t bytesCopied)>;

// Gives the bytes of a file being written, `count` of them from `offset`
// into `into`; fails with the reason when they cannot be had.
using ByteFeed = std::function<Outcome(std::int64_t offset, void* into, std::size_t count)>;

// A file open for reading at any offset, such as a CD image. Closed when it
// is destroyed.
class ReadableFile {
public:
    virtual ~ReadableFile() = default;
    virtual std::uint64_t Size() = 0;
    // Reads exactly `count` bytes at `offset`; fails, with the system's
    // sentence, when it cannot (past the end included).
    virtual Outcome ReadAt(std::uint64_t offset, void* into, std::size_t count) = 0;
};

// A file opened for reading, or the system's reason why it could not be.
struct OpenedFile {
    std::unique_ptr<ReadableFile> file;
    std::wstring reason;
};

// The bytes of a CD drive's data sectors, as the drive itself gives them.
inline constexpr std::size_t kCdSectorBytes = 2048;

// A CD drive's raw device, read in whole sectors only, as a CD drive takes
// them. How many sectors the disc has is not known: the drive does not say so
// to every user on every system. Closed when it is destroyed.
class SectorReader {
public:
    virtual ~SectorReader() = default;
    // Reads `count` sectors from sector `first` on into `into`, which holds
    // count * kCdSectorBytes bytes; fails, with the system's sentence, when
    // it cannot (past the disc's end included).
    virtual Outcome ReadSectors(std::uint32_t first, std::uint32_t count, void* into) = 0;
};

// A drive opened for reading its sectors, or the system's reason why not.
struct OpenedSectors {
    std::unique_ptr<SectorReader> reader;
    std::wstring reason;
    // The system refused this user the device for want of permission (Linux:
    // EACCES or EPERM), as it will refuse the emulator, which then plays the
    // CD without its music. Never set on Windows. Both fields have defaults,
    // so that a seam that never sets them need not name them.
    bool refused = false;
    // With `refused`: the group whose members may read the device, for the
    // player to join ("cdrom", "optical"); empty where it is root's or not
    // known.
    std::wstring readersGroup = {};
};

// A place a game CD may be: the root of a drive's file system ("E:\", or a
// mount point), the raw device that reads its sectors ("\\.\E:",
// "/dev/sr0"; empty when there is none), and the letter the emulator gives it.
// The player's messages name the CD's drive by its root ("drive E:", or the
// mount point itself).
struct CdDrive {
    std::wstring root;
    std::wstring device;
    std::wstring dosLetter;
};

class System {
public:
    virtual ~System() = default;

    // What this system is, for the emulator's lines and the paths' limits.
    virtual const Platform& ThePlatform() = 0;

    // The places a game CD may be, in ascending preference: the launch probes
    // every one and the last that holds the game wins. Nothing is read here.
    virtual std::vector<CdDrive> CdDrives() = 0;

    // The folder of the running program file, as the system gives it: no
    // trailing backslash except at the root of a drive.
    virtual std::wstring AppFolder() = 0;

    // The length of the file at `path`, or nothing when it cannot be had for
    // any reason (no such file, folder or drive, no medium, a folder, a
    // malformed path). Never asks the user to insert a medium.
    virtual std::optional<std::int64_t> FileLength(const std::wstring& path) = 0;

    // Deletes the one file at `path`; a failure is of no interest to anyone.
    virtual void RemoveFile(const std::wstring& path) = 0;

    // Copies a file, replacing the destination even when it is read-only, and
    // leaves the copy writable so that the emulator can delete it after the
    // game. Tells `listener` of its progress often enough for a slow drive's
    // copy to be stopped within a fraction of a second. A copy that does not
    // finish leaves no part of a file behind.
    virtual CopyOutcome CopyReplacing(const std::wstring& source, const std::wstring& destination,
                                     const CopyListener& listener) = 0;

    // The next copies will be of `sources`, in this order: the system may
    // read them ahead, so that a slow drive does not wait between two files.
    // A copy of another file, or one tried again, is served all the same; an
    // empty list lets go of what was read ahead.
    virtual void ReadAhead(const std::vector<std::wstring>& sources) = 0;

    // Writes the `length` bytes that `feed` gives to `destination`, in pieces
    // it chooses, and otherwise as CopyReplacing does: the same results, the
    // same replacing and progress, nothing left of a write that does not
    // finish. A feed that fails ends it as a source that failed, with the
    // feed's reason. The copy is dated `date` (seconds since 1970-01-01
    // 00:00:00 UTC), as made, written and read, as a copied file keeps its
    // source's dates; without one, it is dated when it was written.
    virtual CopyOutcome WriteReplacing(const std::wstring& destination, std::int64_t length,
                                       const ByteFeed& feed, const CopyListener& listener,
                                       std::optional<std::int64_t> date) = 0;

    // The names, without their folder, of the files (not the folders) in
    // `folder`, in no particular order; none when it cannot be listed.
    virtual std::vector<std::wstring> FileNamesIn(const std::wstring& folder) = 0;

    // Opens the file at `path` for reading, sharing it with other readers.
    virtual OpenedFile OpenReadable(const std::wstring& path) = 0;

    // Opens the raw device of a CD drive (CdDrive::device) to read its
    // sectors, sharing it with every other reader and writer, as any user
    // may; fails for a drive the system does not know as a CD drive, or one
    // it does not let this user read (OpenedSectors::refused). Never asks the
    // user to insert a medium.
    virtual OpenedSectors OpenSectors(const std::wstring& device) = 0;

    // The space on the drive that holds `folder`, or nothing when the system
    // cannot tell; with the root of its file system where the path does not
    // begin with it (DiskSpace::root).
    virtual std::optional<DiskSpace> SpaceOn(const std::wstring& folder) = 0;

    // Makes sure the folder exists: succeeds when it is already there.
    virtual Outcome CreateFolder(const std::wstring& path) = 0;

    // Writes `text` as 8-bit text in the system's ANSI code page (on Linux,
    // UTF-8), whole or not at all: on failure the file keeps its old content.
    virtual Outcome WriteTextFile(const std::wstring& path, const std::wstring& text) = 0;

    // Starts `program` with `arguments` in `workingFolder`, with a normal
    // window that takes the focus, and does not wait for it. The program holds
    // the marker `runningMarker` (see MarkerExists) for as long as it runs,
    // though it knows nothing of it.
    virtual Outcome StartProgram(const std::wstring& program, const std::wstring& arguments,
                                 const std::wstring& workingFolder,
                                 const std::wstring& runningMarker) = 0;

    // Named markers, seen by every process of the user's session, that the
    // system removes with the last process holding them.
    //
    // Makes this process hold the marker until it ends; false when another
    // process holds it already. A marker that cannot be made for any other
    // reason counts as claimed: it must never keep the game from starting.
    virtual bool ClaimLauncherMarker(const std::wstring& name) = 0;
    // Brings the window of the process that holds the launcher marker `name`
    // to the front, with its message box, if it has one open.
    virtual void ShowOtherLauncher(const std::wstring& name) = 0;
    virtual bool MarkerExists(const std::wstring& name) = 0;

    // The language the player reads the launcher's texts in: the user's own
    // language of the system's menus and dialogs, where the launcher speaks it.
    virtual Language UserLanguage() = 0;

    // A modal message box with a single OK button; returns once it is closed.
    virtual void ShowMessage(const std::wstring& text, const std::wstring& caption) = 0;

    // Stops the window's timer, so that its tick cannot start the launch again.
    virtual void StopTimer() = 0;

    // Shows how far the staging is: `done` bytes of `total`, never backwards.
    virtual void ReportProgress(std::int64_t done, std::int64_t total) = 0;

    // Whether the user has asked the launcher to close. The launch asks
    // between and during the steps that can take long, and stops when asked,
    // until it starts writing the emulator's configuration.
    virtual bool CancelRequested() = 0;

    // Lets `milliseconds` pass, for another program to let go of a file.
    virtual void Wait(int milliseconds) = 0;

    // Proves that files can be made in `folder` by making one and removing it
    // again, under a name no other file has.
    virtual Outcome ProbeWritable(const std::wstring& folder) = 0;

    // The short (8.3) form of an existing path, or nothing when the system
    // cannot give one. Where the volume keeps no short names it may be the
    // path itself.
    virtual std::optional<std::wstring> ShortPath(const std::wstring& path) = 0;

    // The length in bytes of `text` in the ANSI code page (on Linux, UTF-8),
    // or nothing when the code page cannot hold it without loss.
    virtual std::optional<std::size_t> AnsiLength(const std::wstring& text) = 0;

    // The text of 8-bit `bytes` in the ANSI code page (on Linux, UTF-8).
    virtual std::wstring FromAnsi(const std::string& bytes) = 0;
};

// The player, as the launcher's messages address them.
inline Reader ReaderOf(System& system)
{
    return {system.UserLanguage(), system.ThePlatform()};
}

}  // namespace zolvan

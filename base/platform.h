// What tells the systems the launcher runs on apart, beyond the seam's
// operations: how the emulator beside the launcher is named and started, how
// it mounts a CD in a drive, and how long a path the system's file calls
// take. Each seam gives its own (System::ThePlatform); the core forms the
// emulator's lines and checks its paths by it.
#pragma once

#include <cstddef>

namespace zolvan {

struct Platform {
    const wchar_t* emulatorTail;       // appended to the app folder, as the tails of base/texts.h
    const wchar_t* emulatorArguments;  // its command line after the program
    // What follows "MOUNT <letter> <root>" for a CD in a drive.
    const wchar_t* cdMountOptions;
    // The root is written in quotes: a mount point may hold spaces, where a
    // drive's root ("E:\") never does.
    bool quotesCdRoot;
    // The most characters a path may have for the system's file calls.
    std::size_t longestPath;
    // What the player's messages call the launcher and the system, and where
    // a folder of the player's own begins in their example of one.
    const wchar_t* launcherName;
    const wchar_t* systemName;
    const wchar_t* homeFolder;
    // Two names that differ only in letter case are two files (Linux). The
    // seam takes a name in the other case where the one asked for is not
    // there (base/system.h), but the emulator opens an image, and every
    // file a CUE sheet names, by the name as written
    // (launch/dos_folder.h).
    bool namesDifferByCase;
};

// Windows refuses a path of MAX_PATH (260) characters or more, counting the
// terminating zero, and DOSBox skips a file it cannot copy or open without a
// word. The drive's own access plays the CD's music.
inline constexpr Platform kWindowsPlatform{L"\\dosbox.exe", L"-noconsole", L" -t cdrom -usecd 1 -ioctl", false, 259,
                                           L"Zolvan.exe", L"Windows", L"C:\\", false};

// PATH_MAX is 4096 bytes with the terminating zero. DOSBox for Linux finds
// the drive behind a mount point itself, and plays its music from there.
inline constexpr Platform kLinuxPlatform{L"\\dosbox", L"", L" -t cdrom", true, 4095, L"zolvan", L"Linux", L"~/",
                                         true};

}  // namespace zolvan

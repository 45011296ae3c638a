// Each language's texts, as whole sentences with named places in braces,
// such as {file}. A place is filled in by base/texts.cpp; each text below
// lists the places it has, and every language's text has the same ones.
// Any text may also name the launcher's program ({launcher}), the system
// ({system}) and an example of a folder of the player's own ({example}), as
// the reader's system has them (base/texts.h).
#pragma once

#include "base/language.h"

namespace zolvan {

struct TextTable {
    const wchar_t* status;  // must fit the splash window's label on one line
    const wchar_t* missingCd;
    const wchar_t* alreadyRunning;
    const wchar_t* drive;      // {letter}, such as "C:"
    const wchar_t* megabytes;  // {whole}, {tenth}
    const wchar_t* folderNotCreated;        // {folder} {reason}
    const wchar_t* fileNotWritten;          // {file} {reason}
    const wchar_t* fileNotWrittenDiskFull;  // {file} {reason} {volume}
    const wchar_t* fileNotWrittenInUse;     // {file} {reason}
    const wchar_t* emulatorNotStarted;      // {program} {reason}
    const wchar_t* folderNotWritable;       // {folder} {reason}
    const wchar_t* noDosName;               // {folder}
    const wchar_t* notEnoughSpace;          // {volume} {needed} {folder} {free}
    const wchar_t* cdFileNotRead;           // {file} {reason}
    const wchar_t* cdGone;                  // {drive} {file} {reason}
    // A CD image in the app folder.
    const wchar_t* severalImages;     // {folder} {names}: each name on a line of its own
    const wchar_t* imageNotOpened;    // {image} {reason}
    const wchar_t* notTheGameImage;   // {image}
    const wchar_t* imageFileMissing;  // {image} {file} {folder}
    const wchar_t* brokenImage;       // {image} {problem}: one of imageProblems
    const wchar_t* imageProblems[10];  // in the order of ImageProblem (base/texts.h)
    const wchar_t* imageFileNotRead;  // {image} {file} {reason}
    const wchar_t* imageNoDosName;    // {image}
    const wchar_t* unplayableImage;   // {image}: a kind of image DOSBox cannot mount
    // A reason, where the system gave none: a CD's file whose data is not
    // where the CD's directory puts it.
    const wchar_t* fileDataNotFound;
    // The player's settings file; {line} counts from 1, {text} is that line.
    const wchar_t* settingsLineNotRead;     // {line} {file} {text}
    const wchar_t* settingsAutoexec;        // {line} {file}
    const wchar_t* settingsBeyondCodePage;  // {line} {file} {text}
    const wchar_t* settingsNotRead;         // {file} {reason}
    const wchar_t* settingsTooLarge;        // a reason, in place of the system's
    const wchar_t* audioFileUnplayable;  // {image} {file}: a sheet's music file DOSBox cannot decode
    // A CD drive's device the system does not let the player read: the game
    // starts without its music.
    const wchar_t* cdDriveRefused;         // {device} {group}: the group that may read it
    const wchar_t* cdDriveRefusedNoGroup;  // {device}
    // The folder of games in the example of a folder of the player's own
    // ({example}: "C:\Games\Zolvan" on Windows).
    const wchar_t* gamesFolder;
};

const TextTable& TextsIn(Language language);

}  // namespace zolvan

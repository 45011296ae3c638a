#include "launch/launch_sequence.h"

#include "base/paths.h"
#include "base/texts.h"
#include "emulator/hand_off.h"
#include "launch/cd_image.h"
#include "launch/disc_order.h"
#include "launch/dos_folder.h"
#include "launch/image_lookup.h"
#include "launch/player_settings_file.h"
#include "launch/start_guard.h"
#include "staging/copy_progress.h"
#include "staging/manifest.h"

namespace zolvan {

namespace {

constexpr wchar_t kCdProbeFileTail[] = L"\\ZOLQEB.EXE";

struct LanguageMarker {
    const wchar_t* tail;
    const wchar_t* code;
};

// Probed in this order and the last hit wins, so a CD that carries several
// languages plays in the last one listed.
constexpr LanguageMarker kLanguageMarkers[] = {
    {L"\\MISC\\AL.BIN", L"al"},
    {L"\\MISC\\FR.BIN", L"fr"},
    {L"\\MISC\\USA.BIN", L"usa"},
};

std::wstring GameFolderOn(const CdDrive& drive)
{
    return InFolder(drive.root, L"\\" + std::wstring(kCdGameFolder));
}

// Every drive is probed and the last one that holds the game wins. A drive
// that spins up makes its probe slow, so the user may close meanwhile: then
// nothing is found.
std::optional<CdDrive> ProbeDrives(System& system)
{
    std::optional<CdDrive> found;
    for (const CdDrive& drive : system.CdDrives()) {
        if (FileExist(system, InFolder(GameFolderOn(drive), kCdProbeFileTail)))
            found = drive;
        if (system.CancelRequested())
            return std::nullopt;
    }
    return found;
}

// The drive's free space (`space`, as SpaceOn told it) against what the copy
// will hold at its most. A drive that cannot tell is trusted: the copy will
// say if it fills up.
bool HasRoomFor(System& system, const StagingPlan& plan, const std::optional<DiskSpace>& space,
                const std::wstring& appFolder)
{
    if (!space)
        return true;
    const std::int64_t needed = BytesNeeded(plan, space->clusterBytes);
    if (needed <= space->freeBytes)
        return true;
    system.ShowMessage(NotEnoughSpaceMessage(ReaderOf(system), appFolder, needed, space->freeBytes, space->root),
                       kCaption);
    return false;
}

// Says why a copy stopped the run, naming the file where the player can find
// it: on the CD for a read, in the app folder for a write; and the drive by
// its root: the CD's, and the app folder's as `space` tells it (on Linux a
// mount point, which the path does not show), else the app folder.
void TellWhyCopyFailed(System& system, const CopyFailure& failure, const LaunchState& state,
                       const std::wstring& dosFolder, const std::wstring& appFolder,
                       const std::optional<DiskSpace>& space)
{
    const std::wstring& reason = failure.outcome.reason;
    const Reader reader = ReaderOf(system);
    std::wstring message;
    if (failure.outcome.result == CopyResult::kSourceFailed && !state.sCdImage.empty()) {
        message = ImageFileNotReadMessage(reader, state.sCdImage, L"\\" + (kCdGameFolder + (L"\\" + failure.copy.relative)), reason);
    } else if (failure.outcome.result == CopyResult::kSourceFailed) {
        // A CD that has gone fails every read; a scratch fails one file.
        message = FileExist(system, InFolder(state.sCdGameDir, kCdProbeFileTail))
                      ? CdFileNotReadMessage(reader, failure.copy.source, reason)
                      : CdGoneMessage(reader, failure.copy.source, reason, state.sCdRoot);
    } else {
        const WriteTrouble trouble = failure.outcome.result == CopyResult::kDestinationFull ? WriteTrouble::kDiskFull
                                     : failure.outcome.result == CopyResult::kDestinationInUse ? WriteTrouble::kInUse
                                                                                              : WriteTrouble::kOther;
        const std::wstring volume = space && !space->root.empty() ? space->root : appFolder;
        message = CopyNotWrittenMessage(reader, AsThePlayerKnowsIt(failure.copy.destination, dosFolder, appFolder),
                                        reason, trouble, volume);
    }
    system.ShowMessage(message, kCaption);
}

std::wstring ProbeLanguage(System& system, const std::wstring& appFolder)
{
    std::wstring language;
    for (const LanguageMarker& marker : kLanguageMarkers)
        if (FileExist(system, InFolder(appFolder, marker.tail)))
            language = marker.code;
    return language;
}

}  // namespace

bool FileExist(System& system, const std::wstring& sTestFile)
{
    const auto length = system.FileLength(sTestFile);
    return length.has_value() && *length > -1;
}

LaunchEnd RunLaunchSequence(System& system, LaunchState& state)
{
    system.StopTimer();
    const std::wstring appFolder = system.AppFolder();

    // The player's settings are read first: a fault in them is told before
    // anything is copied or removed.
    const std::optional<PlayerSettings> settings = ReadPlayerSettings(system, appFolder);
    if (!settings)
        return LaunchEnd::kFailed;

    // The game starts from fresh settings on every run.
    system.RemoveFile(InFolder(appFolder, kSettingsFileTail));

    const std::optional<CdDrive> drive = ProbeDrives(system);
    if (system.CancelRequested())
        return LaunchEnd::kCancelled;
    if (drive) {
        state.sCdGameDir = GameFolderOn(*drive);
        state.sCdRoot = drive->root;
        state.sCdLetter = drive->dosLetter;
        state.sCdDevice = drive->device;
    }

    // A CD in a drive always wins; without one, an image in the app folder.
    std::unique_ptr<GameSource> source;
    ImageMount mount;
    if (!state.sCdGameDir.empty()) {
        source = std::make_unique<DriveSource>(system, state.sCdGameDir);
    } else {
        const ImageLookup lookup = LookForImages(system, appFolder);
        const std::vector<std::wstring>& images = lookup.images;
        if (images.empty() && !lookup.unplayable.empty()) {
            system.ShowMessage(
                UnplayableImageMessage(ReaderOf(system), InFolder(appFolder, L"\\" + lookup.unplayable)),
                kCaption);
            return LaunchEnd::kFailed;
        }
        if (images.empty()) {
            system.ShowMessage(MissingCdMessage(ReaderOf(system)), kCaption);
            return LaunchEnd::kCdMissing;
        }
        if (images.size() > 1) {
            system.ShowMessage(SeveralImagesMessage(ReaderOf(system), appFolder, images), kCaption);
            return LaunchEnd::kFailed;
        }
        state.sCdImage = InFolder(appFolder, L"\\" + images.front());
        const auto spelled = UsableImagePath(system, state.sCdImage);
        if (!spelled)
            return LaunchEnd::kFailed;
        source = OpenCdImage(system, *spelled, state.sCdImage);
        if (!source)
            return LaunchEnd::kFailed;
        auto mountable = MountableImage(system, *spelled, state.sCdImage);
        if (!mountable)
            return LaunchEnd::kFailed;
        mount = std::move(*mountable);
        state.sCdLetter = kImageCdLetter;
        state.sCdRoot = kImageCdLetter + std::wstring(L":\\");
    }
    if (system.CancelRequested())
        return LaunchEnd::kCancelled;

    const auto dosFolder = UsableDosFolder(system, appFolder);
    if (!dosFolder)
        return LaunchEnd::kFailed;
    StagingPlan plan = PlanStaging(system, *source, *dosFolder);
    std::optional<RefusedDevice> refusedDevice;
    if (!plan.cancelled && !state.sCdGameDir.empty()) {
        DiscOrder order = PutInDiscOrder(system, state.sCdGameDir, state.sCdDevice, plan);
        if (order.source)
            source = std::move(order.source);
        refusedDevice = order.refused;
    }
    if (plan.cancelled)
        return LaunchEnd::kCancelled;
    const std::optional<DiskSpace> space = system.SpaceOn(*dosFolder);
    if (!HasRoomFor(system, plan, space, appFolder))
        return LaunchEnd::kFailed;
    if (auto missing = EnsureStagingTree(system, *dosFolder)) {
        system.ShowMessage(FolderNotCreatedMessage(ReaderOf(system),
                                                   AsThePlayerKnowsIt(missing->path, *dosFolder, appFolder),
                                                   missing->reason),
                           kCaption);
        return LaunchEnd::kFailed;
    }
    const Staging staging = CopyProgress(system, *source, plan);
    if (staging.failure) {
        RemoveCopies(system, staging);
        TellWhyCopyFailed(system, *staging.failure, state, *dosFolder, appFolder, space);
        return LaunchEnd::kFailed;
    }
    // The last chance to stop: from here on the run goes to its end.
    if (staging.cancelled || system.CancelRequested()) {
        RemoveCopies(system, staging);
        return LaunchEnd::kCancelled;
    }

    // The image, or the drive's device, is let go of before the emulator
    // opens it.
    source.reset();
    state.sLanguage = ProbeLanguage(system, *dosFolder);

    // The game plays from the CD's files all the same, but the emulator is
    // refused the device as we were, and with it the CD's music: the player
    // hears why, and how to mend it, before it starts.
    if (refusedDevice)
        system.ShowMessage(
            CdDriveRefusedMessage(ReaderOf(system), refusedDevice->device, refusedDevice->readersGroup), kCaption);

    const StartupValues values{state.sCdLetter, state.sCdRoot, *dosFolder, state.sLanguage,
                               mount.path, system.ThePlatform(), mount.sheetText};
    const std::wstring gameMarker = GuardNamesFor(appFolder).game;
    return HandOffToEmulator(system, values, appFolder, gameMarker, *settings) ? LaunchEnd::kEmulatorStarted
                                                                    : LaunchEnd::kFailed;
}

}  // namespace zolvan

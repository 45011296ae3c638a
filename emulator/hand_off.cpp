#include "emulator/hand_off.h"

#include "base/paths.h"
#include "base/texts.h"

namespace zolvan {

bool HandOffToEmulator(System& system, const StartupValues& values, const std::wstring& folderAsKnown,
                       const std::wstring& gameMarker, const PlayerSettings& settings)
{
    // The launcher's own sheet is there before the document that mounts it,
    // and goes again where the emulator does not start: the clean-up script
    // that deletes it would not run.
    const bool ownSheet = !values.mountedSheet.empty();
    if (ownSheet) {
        if (Outcome written = system.WriteTextFile(values.cdImage, values.mountedSheet); !written.ok()) {
            system.ShowMessage(
                ConfigNotWrittenMessage(ReaderOf(system), InFolder(folderAsKnown, kMountedSheetTail), written.reason),
                kCaption);
            return false;
        }
    }
    const auto withoutOwnSheet = [&] {
        if (ownSheet)
            system.RemoveFile(values.cdImage);
        return false;
    };

    const std::wstring configFile = InFolder(values.appFolder, kConfigFileTail);
    if (Outcome written = system.WriteTextFile(configFile, ComposeConfigDocument(values, settings));
        !written.ok()) {
        system.ShowMessage(ConfigNotWrittenMessage(ReaderOf(system), InFolder(folderAsKnown, kConfigFileTail), written.reason),
                           kCaption);
        return withoutOwnSheet();
    }

    // DOSBox reads dosbox.conf from its working folder, so it starts in ours.
    const Platform& platform = system.ThePlatform();
    const std::wstring emulator = InFolder(values.appFolder, platform.emulatorTail);
    if (Outcome started = system.StartProgram(emulator, platform.emulatorArguments, values.appFolder, gameMarker);
        !started.ok()) {
        system.ShowMessage(EmulatorNotStartedMessage(ReaderOf(system), InFolder(folderAsKnown, platform.emulatorTail),
                                                     started.reason),
                           kCaption);
        return withoutOwnSheet();
    }
    return true;
}

}  // namespace zolvan

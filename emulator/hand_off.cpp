#include "emulator/hand_off.h"

#include "base/paths.h"
#include "base/texts.h"

namespace zolvan {

bool HandOffToEmulator(System& system, const StartupValues& values, const std::wstring& folderAsKnown,
                       const std::wstring& gameMarker, const PlayerSettings& settings)
{
    const std::wstring configFile = InFolder(values.appFolder, kConfigFileTail);
    if (Outcome written = system.WriteTextFile(configFile, ComposeConfigDocument(values, settings));
        !written.ok()) {
        system.ShowMessage(ConfigNotWrittenMessage(ReaderOf(system), InFolder(folderAsKnown, kConfigFileTail), written.reason),
                           kCaption);
        return false;
    }

    // DOSBox reads dosbox.conf from its working folder, so it starts in ours.
    const Platform& platform = system.ThePlatform();
    const std::wstring emulator = InFolder(values.appFolder, platform.emulatorTail);
    if (Outcome started = system.StartProgram(emulator, platform.emulatorArguments, values.appFolder, gameMarker);
        !started.ok()) {
        system.ShowMessage(EmulatorNotStartedMessage(ReaderOf(system), InFolder(folderAsKnown, platform.emulatorTail),
                                                     started.reason),
                           kCaption);
        return false;
    }
    return true;
}

}  // namespace zolvan

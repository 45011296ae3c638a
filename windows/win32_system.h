// The operating-system seam over Win32. The contracts are those of
// base/system.h; each operation lives in a small file of its own.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "base/system.h"
#include "windows/read_ahead.h"

namespace zolvan {

class Win32System final : public System {
public:
    // `window` is the splash window, which owns the launch timer, the message
    // boxes and the progress bar. The launch may run on another thread than
    // the window's, so the window is reached only through its messages
    // (windows/launch_thread.h). Without a window, messages have no owner and
    // progress goes nowhere.
    explicit Win32System(HWND window) : window_(window) {}

    const Platform& ThePlatform() override { return kWindowsPlatform; }
    std::vector<CdDrive> CdDrives() override;
    std::wstring AppFolder() override;
    std::optional<std::int64_t> FileLength(const std::wstring& path) override;
    void RemoveFile(const std::wstring& path) override;
    CopyOutcome CopyReplacing(const std::wstring& source, const std::wstring& destination,
                              const CopyListener& listener) override;
    void ReadAhead(const std::vector<std::wstring>& sources) override;
    CopyOutcome WriteReplacing(const std::wstring& destination, std::int64_t length, const ByteFeed& feed,
                               const CopyListener& listener, std::optional<std::int64_t> date) override;
    std::vector<std::wstring> FileNamesIn(const std::wstring& folder) override;
    OpenedFile OpenReadable(const std::wstring& path) override;
    OpenedSectors OpenSectors(const std::wstring& device) override;
    std::optional<DiskSpace> SpaceOn(const std::wstring& folder) override;
    Outcome CreateFolder(const std::wstring& path) override;
    Outcome WriteTextFile(const std::wstring& path, const std::wstring& text) override;
    Outcome StartProgram(const std::wstring& program, const std::wstring& arguments,
                         const std::wstring& workingFolder, const std::wstring& runningMarker) override;
    bool ClaimLauncherMarker(const std::wstring& name) override;
    void ShowOtherLauncher(const std::wstring& name) override;
    bool MarkerExists(const std::wstring& name) override;
    Language UserLanguage() override;
    void ShowMessage(const std::wstring& text, const std::wstring& caption) override;
    void StopTimer() override;
    void ReportProgress(std::int64_t done, std::int64_t total) override;
    bool CancelRequested() override;
    void Wait(int milliseconds) override;
    Outcome ProbeWritable(const std::wstring& folder) override;
    std::optional<std::wstring> ShortPath(const std::wstring& path) override;
    std::optional<std::size_t> AnsiLength(const std::wstring& text) override;
    std::wstring FromAnsi(const std::string& bytes) override;

private:
    HWND window_;
    int shownThousandths_ = -1;
    std::vector<char> copyBuffer_;
    std::unique_ptr<FileReadAhead> readAhead_;
};

}  // namespace zolvan

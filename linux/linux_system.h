// The operating-system seam over Linux. The contracts are those of
// base/system.h; each operation lives in a small file of its own. Where it
// differs from Windows:
// - the CD drives are the mounted file systems (linux/mount_table.h);
// - a name of a path that is not there as spelled is looked up in the
//   other ASCII case (linux/case_path.h), for what is read from a CD;
// - the markers are lock files (linux/markers.h);
// - a mounted file system is first asked in a child process, and passed over
//   where it does not answer in time (linux/bounded_call.h): a dead share
//   must not hold the launcher;
// - the window's work goes through a WindowLink, which may be absent: then a
//   message goes to the standard error, and nothing else happens.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/system.h"
#include "linux/window_link.h"

namespace zolvan {

class LinuxSystem final : public System {
public:
    explicit LinuxSystem(WindowLink* window) : window_(window) {}

    const Platform& ThePlatform() override { return kLinuxPlatform; }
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
    // A mount the CD search lists, until it has answered once, or not in time.
    struct WatchedMount {
        std::string mountPoint;
        std::chrono::milliseconds deadline;
        enum { kNotAsked, kAnswers, kSilent } state;
    };
    WatchedMount* UnansweredMountOf(const std::string& path);

    WindowLink* window_;
    std::vector<WatchedMount> watched_;
    int shownThousandths_ = -1;
    std::vector<char> copyBuffer_;
};

}  // namespace zolvan

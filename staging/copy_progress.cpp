#include "staging/copy_progress.h"

#include <algorithm>

#include "base/paths.h"
#include "staging/manifest.h"

namespace zolvan {

namespace {

struct PlannedCopy {
    std::wstring source;
    std::wstring destination;
    std::int64_t length;  // 0 for a file the CD does not have
};

}  // namespace

std::optional<MissingFolder> EnsureStagingTree(System& system, const std::wstring& appFolder)
{
    for (const std::wstring& folder : StagingFolders()) {
        const std::wstring path = InFolder(appFolder, L"\\" + folder);
        if (Outcome made = system.CreateFolder(path); !made.ok())
            return MissingFolder{path, made.reason};
    }
    return std::nullopt;
}

Staging CopyProgress(System& system, const std::wstring& sCdGameDir, const std::wstring& appFolder)
{
    Staging staging;

    // The lengths come first, so that the bar measures the whole copy; on a
    // CD that is still spinning up this is also where the wait is.
    std::vector<PlannedCopy> plan;
    std::int64_t total = 0;
    for (const ManifestEntry& entry : StagingManifest()) {
        if (system.CancelRequested()) {
            staging.cancelled = true;
            return staging;
        }
        const std::wstring tail = L"\\" + entry.RelativePath();
        const std::wstring source = sCdGameDir + tail;
        const std::int64_t length = std::max<std::int64_t>(system.FileLength(source).value_or(0), 0);
        plan.push_back({source, InFolder(appFolder, tail), length});
        total += length;
    }

    std::int64_t done = 0;
    system.ReportProgress(done, total);
    for (const PlannedCopy& copy : plan) {
        if (system.CancelRequested()) {
            staging.cancelled = true;
            return staging;
        }
        // A file that grew since its length was read must not push the bar
        // past its share.
        const auto onBytes = [&](std::int64_t bytes) {
            system.ReportProgress(done + std::clamp<std::int64_t>(bytes, 0, copy.length), total);
            return !system.CancelRequested();
        };
        const CopyResult result = system.CopyReplacing(copy.source, copy.destination, onBytes);
        if (result == CopyResult::kCancelled) {
            staging.cancelled = true;
            return staging;
        }
        if (result == CopyResult::kCopied)
            staging.copies.push_back(copy.destination);
        done += copy.length;
        system.ReportProgress(done, total);
    }
    return staging;
}

void RemoveCopies(System& system, const Staging& staging)
{
    for (const std::wstring& copy : staging.copies)
        system.RemoveFile(copy);
}

}  // namespace zolvan

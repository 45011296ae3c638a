/*
 * Prepares and runs the staging copy. EnsureStagingTree makes the folders, PlanStaging asks the
 * source for each manifest file's length and the app folder for any older copy, BytesNeeded turns
 * that plan into the most disk space the copy will hold, and CopyProgress copies the files in plan
 * order, reporting bytes and checking for a cancel between and during copies. The plan is the only
 * thing passed from one step to the next. The Staging that CopyProgress returns lists what it
 * made, so RemoveCopies can undo a cancelled or failed run.
 */
#include "staging/copy_progress.h"

#include <algorithm>

#include "base/paths.h"
#include "staging/manifest.h"

namespace zolvan {

namespace {

// How long a destination that another program holds is tried again, and how
// often; a scanner lets go of a new file within a fraction of a second.
constexpr int kInUseGraceMilliseconds = 2000;
// With a 2000 ms grace in steps of 100 ms, a held destination gets up to 20 waits, so 21 copy
// attempts in all.
constexpr int kInUseRetryMilliseconds = 100;

// Rounds up to whole clusters: 5000 bytes with 4096-byte clusters gives 8192, and 0 gives 0;
// clusterBytes must be positive.
std::int64_t InClusters(std::int64_t bytes, std::int64_t clusterBytes)
{
    return (bytes + clusterBytes - 1) / clusterBytes * clusterBytes;
}

}  // namespace

std::optional<MissingFolder> EnsureStagingTree(System& system, const std::wstring& appFolder)
{
    for (const std::wstring& folder : StagingFolders()) {
        const std::wstring path = InFolder(appFolder, L"\\" + folder);
        // The first folder that cannot be made ends the loop, and the folders after it are not
        // tried.
        if (Outcome made = system.CreateFolder(path); !made.ok())
            return MissingFolder{path, made.reason};
    }
    return std::nullopt;
}

StagingPlan PlanStaging(System& system, GameSource& source, const std::wstring& appFolder)
{
    StagingPlan plan;
    for (const ManifestEntry& entry : StagingManifest()) {
        if (system.CancelRequested()) {
            plan.cancelled = true;
            return plan;
        }
        const std::wstring relative = entry.RelativePath();
        const auto length = source.Length(relative);
        // A negative length is treated like a missing file, and the file is left out of the plan.
        if (!length || *length < 0)
            continue;
        const std::wstring destination = InFolder(appFolder, L"\\" + relative);
        // An unknown or negative length at the destination counts as no older copy, so it frees
        // nothing.
        const std::int64_t replaced = std::max<std::int64_t>(system.FileLength(destination).value_or(0), 0);
        plan.copies.push_back({source.Spelled(relative), destination, *length, replaced, relative});
        plan.totalBytes += *length;
    }
    return plan;
}

std::int64_t BytesNeeded(const StagingPlan& plan, std::int64_t clusterBytes)
{
    // A cluster size of 0 or less would divide by zero in InClusters; clamping it to 1 counts
    // plain bytes instead.
    clusterBytes = std::max<std::int64_t>(clusterBytes, 1);
    std::int64_t held = 0;  // more than before the copy began
    std::int64_t most = 0;
    for (const PlannedCopy& copy : plan.copies) {
        // Two copies at 4096-byte clusters, the first new at 8192 bytes and the second 4096 bytes
        // over a 12288-byte older copy: held goes to 8192, then to 0, so most is 8192. held may
        // drop below zero, but most starts at 0 and is never negative.
        held -= InClusters(copy.replacedLength, clusterBytes);
        held += InClusters(copy.length, clusterBytes);
        most = std::max(most, held);
    }
    return most;
}

Staging CopyProgress(System& system, GameSource& source, const StagingPlan& plan)
{
    Staging staging;
    std::int64_t done = 0;
    system.ReportProgress(done, plan.totalBytes);
    std::vector<std::wstring> relatives;
    for (const PlannedCopy& copy : plan.copies)
        relatives.push_back(copy.relative);
    // The source learns every copy, in order, before the first one starts.
    source.WillCopy(relatives);
    for (const PlannedCopy& copy : plan.copies) {
        if (system.CancelRequested()) {
            staging.cancelled = true;
            return staging;
        }
        // A file that grew since its length was read must not push the bar
        // past its share.
        const auto onBytes = [&](std::int64_t bytes) {
            // done counts only the finished copies, so the reports during a copy stay between done
            // and done plus that copy's length.
            system.ReportProgress(done + std::clamp<std::int64_t>(bytes, 0, copy.length), plan.totalBytes);
            // A false return is how a cancel reaches a copy in progress.
            return !system.CancelRequested();
        };
        CopyOutcome outcome = source.Copy(copy.relative, copy.destination, onBytes);
        for (int waited = 0;
             outcome.result == CopyResult::kDestinationInUse && waited < kInUseGraceMilliseconds;
             waited += kInUseRetryMilliseconds) {
            if (system.CancelRequested()) {
                staging.cancelled = true;
                return staging;
            }
            system.Wait(kInUseRetryMilliseconds);
            // The retry reuses the same listener, so its progress starts again from done and does
            // not add to the failed attempt's.
            outcome = source.Copy(copy.relative, copy.destination, onBytes);
        }
        if (outcome.result == CopyResult::kCancelled) {
            staging.cancelled = true;
            return staging;
        }
        if (outcome.result != CopyResult::kCopied) {
            // Files copied before this one stay listed, so the caller can remove them; this
            // destination is not listed.
            staging.failure = CopyFailure{copy, outcome};
            return staging;
        }
        staging.copies.push_back(copy.destination);
        // The planned length is added, not the bytes actually copied, so the last report equals
        // totalBytes.
        done += copy.length;
        system.ReportProgress(done, plan.totalBytes);
    }
    return staging;
}

void RemoveCopies(System& system, const Staging& staging)
{
    for (const std::wstring& copy : staging.copies)
        system.RemoveFile(copy);
}

}  // namespace zolvan

// A fake operating system for the launch: a small in-memory file system that
// records every call in order, so that tests can read the launch as a script.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/system.h"

namespace zolvan::testing {

// Windows' drive letters, as Win32System gives them.
inline std::vector<CdDrive> DriveLettersDToZ()
{
    std::vector<CdDrive> drives;
    for (wchar_t letter = L'D'; letter <= L'Z'; ++letter)
        drives.push_back({letter + std::wstring(L":\\"), L"\\\\.\\" + (letter + std::wstring(L":")),
                          std::wstring(1, letter)});
    return drives;
}

class RecordingSystem : public System {
public:
    Platform platform = kWindowsPlatform;
    std::vector<CdDrive> drives = DriveLettersDToZ();
    std::wstring appFolder = L"C:\\Games\\Zolvan";
    std::map<std::wstring, std::int64_t> files;  // path -> length
    // Files with content, such as CD images: read by OpenReadable, listed by
    // FileNamesIn, and given their length, like the others.
    std::map<std::wstring, std::string> contents;
    std::map<std::wstring, std::wstring> unopenable;  // path -> OpenReadable's reason
    std::map<std::wstring, std::uint64_t> failReadsFrom;  // reads that reach this offset fail
    std::set<std::wstring> folders;
    // CD drives' raw devices ("\\.\E:") with the disc each shows, in
    // 2048-byte sectors; one in `refusingReads` opens but reads nothing.
    std::map<std::wstring, std::string> devices;
    std::set<std::wstring> refusingReads;
    // Devices the system refuses this user, with the group that may read
    // each ("" for none known), as Linux refuses a player /dev/sr0.
    std::map<std::wstring, std::wstring> refusedDevices;
    std::map<std::wstring, std::uint32_t> deviceFailsFrom;  // reads that reach this sector fail
    std::set<std::wstring> foldersThatFail;       // CreateFolder refuses these
    std::wstring writeFailure;                    // WriteTextFile's reason, if any
    std::map<std::wstring, std::wstring> writeFailures;  // path -> WriteTextFile's reason there
    std::wstring startFailure;                    // StartProgram's reason, if any
    std::wstring probeFailure;                    // ProbeWritable's reason, if any
    std::map<std::wstring, std::wstring> shortPaths;  // long -> short; others have none
    // Lookups (FileLength, OpenReadable) take a path that differs only in
    // ASCII case where the one asked for is not there, as the Linux seam
    // does, and as Windows' file systems ignore case. Listings and every
    // other call keep names as they are.
    bool takesOtherCase = false;

    std::int64_t copyChunk = 0;                   // bytes per listener call; 0: one call per copy
    // Copy faults. A source listed in `unreadableAfter` fails to read past
    // that many bytes; a destination in `refusedCopies` ends its copy so at
    // once; one in `heldUntil` is in use until the fake clock reaches it.
    std::map<std::wstring, std::int64_t> unreadableAfter;
    std::map<std::wstring, CopyOutcome> refusedCopies;
    std::map<std::wstring, int> heldUntil;
    int clock = 0;                                // milliseconds, moved on by Wait
    std::function<void(RecordingSystem&)> afterEachCopy;
    std::optional<DiskSpace> space;               // what SpaceOn answers
    // Asked at each CancelRequested; once it has said yes, the user has cancelled.
    std::function<bool(const RecordingSystem&)> cancelWhen;
    bool cancelled = false;
    int copiesMade = 0;
    bool copying = false;  // inside CopyReplacing, when it calls its listener

    std::set<std::wstring> markers;  // held by this or another process
    Language language = Language::kEnglish;  // the player's, as UserLanguage answers

    std::vector<std::wstring> calls;
    std::map<std::wstring, std::wstring> written;  // path -> text
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;  // (done, total) as reported

    const Platform& ThePlatform() override { return platform; }
    std::vector<CdDrive> CdDrives() override { return drives; }
    std::wstring AppFolder() override { return appFolder; }

    // `path`, or where it is not there and `takesOtherCase`, the first file
    // that differs from it only in ASCII case.
    std::wstring AsTaken(const std::wstring& path) const
    {
        if (!takesOtherCase || files.count(path) || contents.count(path))
            return path;
        const auto lower = [](std::wstring text) {
            for (wchar_t& c : text)
                if (c >= L'A' && c <= L'Z')
                    c = static_cast<wchar_t>(c - L'A' + L'a');
            return text;
        };
        for (const auto& [other, length] : files)
            if (lower(other) == lower(path))
                return other;
        for (const auto& [other, bytes] : contents)
            if (lower(other) == lower(path))
                return other;
        return path;
    }

    std::optional<std::int64_t> FileLength(const std::wstring& asked) override
    {
        Record(L"length " + asked);
        const std::wstring path = AsTaken(asked);
        if (const auto content = contents.find(path); content != contents.end())
            return static_cast<std::int64_t>(content->second.size());
        const auto found = files.find(path);
        if (found == files.end())
            return std::nullopt;
        return found->second;
    }

    void RemoveFile(const std::wstring& path) override
    {
        Record(L"delete " + path);
        files.erase(path);
    }

    CopyOutcome CopyReplacing(const std::wstring& source, const std::wstring& destination,
                              const CopyListener& listener) override
    {
        Record(L"copy " + source + L" -> " + destination);
        const auto found = files.find(source);
        if (found == files.end())
            return {CopyResult::kSourceFailed, L"The device is not ready."};
        if (const auto held = heldUntil.find(destination); held != heldUntil.end() && clock < held->second)
            return {CopyResult::kDestinationInUse, L"The process cannot access the file."};
        if (const auto refused = refusedCopies.find(destination); refused != refusedCopies.end())
            return refused->second;
        const std::int64_t length = found->second;
        const auto readable = unreadableAfter.find(source);
        const std::int64_t chunk = copyChunk > 0 ? copyChunk : std::max<std::int64_t>(length, 1);
        std::int64_t copied = 0;
        copying = true;
        do {
            if (readable != unreadableAfter.end() && copied >= readable->second) {
                copying = false;
                files.erase(destination);
                return {CopyResult::kSourceFailed, L"Data error (cyclic redundancy check)."};
            }
            copied = std::min(copied + chunk, length);
            if (!listener(copied)) {
                // A stopped copy leaves no destination behind.
                copying = false;
                files.erase(destination);
                Record(L"stopped " + destination);
                return {CopyResult::kCancelled, {}};
            }
        } while (copied < length);
        copying = false;
        files[destination] = length;
        ++copiesMade;
        if (afterEachCopy)
            afterEachCopy(*this);
        return {};
    }

    // Every list foretold to ReadAhead, in turn; an empty one lets go.
    std::vector<std::vector<std::wstring>> readAheads;
    void ReadAhead(const std::vector<std::wstring>& sources) override { readAheads.push_back(sources); }

    // Fed in chunks of `copyChunk`, or at once, into `fedBytes`, dated as
    // `fedDates` holds (nothing: when written).
    std::map<std::wstring, std::string> fedBytes;
    std::map<std::wstring, std::optional<std::int64_t>> fedDates;

    CopyOutcome WriteReplacing(const std::wstring& destination, std::int64_t length, const ByteFeed& feed,
                               const CopyListener& listener, std::optional<std::int64_t> date) override
    {
        Record(L"write from bytes " + destination);
        if (const auto refused = refusedCopies.find(destination); refused != refusedCopies.end())
            return refused->second;
        const std::int64_t chunk = copyChunk > 0 ? copyChunk : std::max<std::int64_t>(length, 1);
        std::string bytes;
        while (static_cast<std::int64_t>(bytes.size()) < length) {
            const auto count = static_cast<std::size_t>(std::min<std::int64_t>(chunk, length - bytes.size()));
            std::string piece(count, '\0');
            if (Outcome fed = feed(static_cast<std::int64_t>(bytes.size()), piece.data(), count); !fed.ok()) {
                files.erase(destination);
                return {CopyResult::kSourceFailed, fed.reason};
            }
            bytes += piece;
            if (!listener(static_cast<std::int64_t>(bytes.size()))) {
                files.erase(destination);
                Record(L"stopped " + destination);
                return {CopyResult::kCancelled, {}};
            }
        }
        files[destination] = length;
        fedBytes[destination] = bytes;
        fedDates[destination] = date;
        ++copiesMade;
        return {};
    }

    std::vector<std::wstring> FileNamesIn(const std::wstring& folder) override
    {
        Record(L"list " + folder);
        std::vector<std::wstring> names;
        // A POSIX folder takes its names with a slash (base/paths.h).
        const wchar_t separator = !folder.empty() && folder.front() == L'/' ? L'/' : L'\\';
        const auto addIfIn = [&](const std::wstring& path) {
            if (path.size() > folder.size() + 1 && path.rfind(folder + separator, 0) == 0 &&
                path.find(separator, folder.size() + 1) == std::wstring::npos)
                names.push_back(path.substr(folder.size() + 1));
        };
        for (const auto& [path, length] : files)
            addIfIn(path);
        for (const auto& [path, bytes] : contents)
            addIfIn(path);
        return names;
    }

    // A file of `contents` that reads from memory.
    class MemoryFile : public ReadableFile {
    public:
        MemoryFile(const std::string& bytes, std::uint64_t failFrom) : bytes_(bytes), failFrom_(failFrom) {}
        std::uint64_t Size() override { return bytes_.size(); }
        Outcome ReadAt(std::uint64_t offset, void* into, std::size_t count) override
        {
            if (offset > bytes_.size() || count > bytes_.size() - offset)
                return {L"Reached the end of the file."};
            if (offset + count > failFrom_)
                return {L"Data error (cyclic redundancy check)."};
            std::copy_n(bytes_.data() + offset, count, static_cast<char*>(into));
            return {};
        }

    private:
        const std::string& bytes_;
        std::uint64_t failFrom_;
    };

    OpenedFile OpenReadable(const std::wstring& asked) override
    {
        Record(L"open " + asked);
        const std::wstring path = AsTaken(asked);
        if (const auto refused = unopenable.find(path); refused != unopenable.end())
            return {nullptr, refused->second};
        auto found = contents.find(path);
        for (const auto& [longPath, shortPath] : shortPaths)
            if (shortPath == path)
                found = contents.find(longPath);
        if (found == contents.end())
            return {nullptr, L"The system cannot find the file specified."};
        const auto failing = failReadsFrom.find(found->first);
        return {std::make_unique<MemoryFile>(found->second,
                                             failing == failReadsFrom.end() ? UINT64_MAX : failing->second),
                {}};
    }

    // Every read of a raw device, in order.
    struct SectorRead {
        std::uint32_t first;
        std::uint32_t count;
        bool ok;
    };
    std::vector<SectorRead> sectorReads;

    // A disc of `devices`, read from memory, whole sectors only.
    class MemoryDisc : public SectorReader {
    public:
        MemoryDisc(const std::string& bytes, bool refusing, std::uint32_t failFrom, std::vector<SectorRead>& reads)
            : bytes_(bytes), refusing_(refusing), failFrom_(failFrom), reads_(reads)
        {
        }
        Outcome ReadSectors(std::uint32_t first, std::uint32_t count, void* into) override
        {
            Outcome read = Read(first, count, into);
            reads_.push_back({first, count, read.ok()});
            return read;
        }

    private:
        Outcome Read(std::uint32_t first, std::uint32_t count, void* into)
        {
            const std::uint64_t offset = std::uint64_t{first} * kCdSectorBytes;
            const std::uint64_t length = std::uint64_t{count} * kCdSectorBytes;
            if (refusing_)
                return {L"Incorrect function."};
            if (offset > bytes_.size() || length > bytes_.size() - offset)
                return {L"The drive cannot find the sector requested."};
            if (std::uint64_t{first} + count > failFrom_)
                return {L"Data error (cyclic redundancy check)."};
            std::copy_n(bytes_.data() + offset, length, static_cast<char*>(into));
            return {};
        }

        const std::string& bytes_;
        bool refusing_;
        std::uint32_t failFrom_;
        std::vector<SectorRead>& reads_;
    };

    OpenedSectors OpenSectors(const std::wstring& device) override
    {
        Record(L"raw device " + device);
        if (const auto refused = refusedDevices.find(device); refused != refusedDevices.end())
            return {nullptr, L"Permission denied.", true, refused->second};
        const auto found = devices.find(device);
        if (found == devices.end())
            return {nullptr, L"The system cannot find the file specified."};
        const auto failing = deviceFailsFrom.find(device);
        return {std::make_unique<MemoryDisc>(found->second, refusingReads.count(device) > 0,
                                             failing == deviceFailsFrom.end() ? UINT32_MAX : failing->second,
                                             sectorReads),
                {}};
    }

    std::optional<DiskSpace> SpaceOn(const std::wstring& folder) override
    {
        Record(L"space " + folder);
        return space;
    }

    void Wait(int milliseconds) override
    {
        Record(L"wait " + std::to_wstring(milliseconds));
        clock += milliseconds;
    }

    Outcome CreateFolder(const std::wstring& path) override
    {
        Record(L"folder " + path);
        if (foldersThatFail.count(path))
            return {L"Access is denied."};
        folders.insert(path);
        return {};
    }

    Outcome WriteTextFile(const std::wstring& path, const std::wstring& text) override
    {
        Record(L"write " + path);
        if (!writeFailure.empty())
            return {writeFailure};
        if (const auto failing = writeFailures.find(path); failing != writeFailures.end())
            return {failing->second};
        written[path] = text;
        return {};
    }

    Outcome StartProgram(const std::wstring& program, const std::wstring& arguments,
                         const std::wstring& workingFolder, const std::wstring& runningMarker) override
    {
        Record(L"start " + program + L" | " + arguments + L" | " + workingFolder);
        if (startFailure.empty())
            markers.insert(runningMarker);
        return {startFailure};
    }

    bool ClaimLauncherMarker(const std::wstring& name) override
    {
        Record(L"claim " + name);
        return markers.insert(name).second;
    }

    void ShowOtherLauncher(const std::wstring& name) override { Record(L"show other " + name); }

    bool MarkerExists(const std::wstring& name) override
    {
        Record(L"marker? " + name);
        return markers.count(name) > 0;
    }

    Language UserLanguage() override { return language; }

    void ShowMessage(const std::wstring& text, const std::wstring& caption) override
    {
        Record(L"message " + caption + L": " + text);
    }

    void StopTimer() override { Record(L"stop timer"); }

    void ReportProgress(std::int64_t done, std::int64_t total) override
    {
        progress.emplace_back(done, total);
    }

    bool CancelRequested() override
    {
        if (!cancelled && cancelWhen && cancelWhen(*this))
            cancelled = true;
        return cancelled;
    }

    void Record(const std::wstring& call) { calls.push_back(call); }

    Outcome ProbeWritable(const std::wstring& folder) override
    {
        calls.push_back(L"probe " + folder);
        return {probeFailure};
    }

    std::optional<std::wstring> ShortPath(const std::wstring& path) override
    {
        const auto found = shortPaths.find(path);
        if (found == shortPaths.end())
            return std::nullopt;
        return found->second;
    }

    // A code page of one byte a character that holds the first 256 only.
    std::optional<std::size_t> AnsiLength(const std::wstring& text) override
    {
        for (wchar_t c : text)
            if (c > 0xFF)
                return std::nullopt;
        return text.size();
    }

    std::wstring FromAnsi(const std::string& bytes) override
    {
        std::wstring text;
        for (char c : bytes)
            text += static_cast<wchar_t>(static_cast<unsigned char>(c));
        return text;
    }

    // The calls whose text starts with `kind`, such as L"copy ".
    std::vector<std::wstring> CallsOf(const std::wstring& kind) const
    {
        std::vector<std::wstring> matching;
        for (const auto& call : calls)
            if (call.rfind(kind, 0) == 0)
                matching.push_back(call);
        return matching;
    }
};

}  // namespace zolvan::testing

// Where the staging reads the game files: the game folder of a CD in a
// drive, or an image of the CD that the launcher reads itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/paths.h"
#include "base/system.h"

namespace zolvan {

class GameSource {
public:
    virtual ~GameSource() = default;

    // `relative` is a manifest path, such as "BRIX\ZON_101\SCENE.MAP".
    //
    // The file's length, or nothing when the source does not have it.
    virtual std::optional<std::int64_t> Length(const std::wstring& relative) = 0;
    // The file as the player would look for it, to name it in a message.
    virtual std::wstring Spelled(const std::wstring& relative) const = 0;
    // Copies the file as System::CopyReplacing does.
    virtual CopyOutcome Copy(const std::wstring& relative, const std::wstring& destination,
                             const CopyListener& listener) = 0;
    // The next copies will be of `relatives`, in this order.
    virtual void WillCopy(const std::vector<std::wstring>& relatives) { (void)relatives; }
};

// The game folder of a CD in a drive, such as "E:\QEB" or "/media/cdrom/QEB".
class DriveSource final : public GameSource {
public:
    DriveSource(System& system, std::wstring gameFolder)
        : system_(system), gameFolder_(std::move(gameFolder)) {}
    DriveSource(const DriveSource&) = delete;
    DriveSource& operator=(const DriveSource&) = delete;
    // Nothing is read from the drive for a copy that will not come.
    ~DriveSource() override { system_.ReadAhead({}); }

    std::optional<std::int64_t> Length(const std::wstring& relative) override
    {
        return system_.FileLength(Spelled(relative));
    }
    std::wstring Spelled(const std::wstring& relative) const override
    {
        return InFolder(gameFolder_, L"\\" + relative);
    }
    CopyOutcome Copy(const std::wstring& relative, const std::wstring& destination,
                     const CopyListener& listener) override
    {
        return system_.CopyReplacing(Spelled(relative), destination, listener);
    }
    void WillCopy(const std::vector<std::wstring>& relatives) override
    {
        std::vector<std::wstring> sources;
        for (const std::wstring& relative : relatives)
            sources.push_back(Spelled(relative));
        system_.ReadAhead(sources);
    }

private:
    System& system_;
    std::wstring gameFolder_;
};

}  // namespace zolvan

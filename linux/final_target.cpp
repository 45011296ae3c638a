#include "linux/final_target.h"

#include <errno.h>
#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace zolvan {

std::optional<std::string> FinalTargetOf(const std::string& link)
{
    constexpr int kMostLinks = 40;
    std::string path = link;
    std::vector<char> target(PATH_MAX);
    for (int links = 0; links <= kMostLinks; ++links) {
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0) {
            // EINVAL: a path that is there but no link, where the chain ends.
            if (errno == EINVAL && links > 0)
                return path;
            return std::nullopt;
        }
        if (length == 0 || static_cast<std::size_t>(length) == target.size())
            return std::nullopt;
        const std::filesystem::path next(std::string(target.data(), static_cast<std::size_t>(length)));
        // udev's links are relative to their folder: /dev/disk/by-id/x -> ../../sr0.
        const std::filesystem::path joined = next.is_absolute() ? next : std::filesystem::path(path).parent_path() / next;
        path = joined.lexically_normal().string();
    }
    return std::nullopt;
}

}  // namespace zolvan

#include "linux/markers.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "linux/text_bytes.h"

namespace zolvan {

namespace {

bool IsPrivateFolder(const std::string& folder)
{
    struct stat status;
    return lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == getuid() &&
           (status.st_mode & 077) == 0;
}

// A folder only this user can reach, so that no other user can hold a marker
// of ours, nor put a link where a lock file should be.
std::optional<std::string> MarkerFolder()
{
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime))
        return std::string(runtime);
    const std::string own = "/tmp/zolvan-" + std::to_string(getuid());
    if (mkdir(own.c_str(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    if (!IsPrivateFolder(own))
        return std::nullopt;
    return own;
}

}  // namespace

std::string MarkerFileName(const std::wstring& name)
{
    std::string file;
    for (wchar_t c : name) {
        const bool plain = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') ||
                           c == L'-';
        file += plain ? static_cast<char>(c) : '_';
    }
    return file + ".lock";
}

std::optional<std::string> MarkerPath(const std::wstring& name)
{
    const auto folder = MarkerFolder();
    if (!folder)
        return std::nullopt;
    return *folder + "/" + MarkerFileName(name);
}

UniqueFd OpenMarker(const std::wstring& name, bool inheritable)
{
    const auto path = MarkerPath(name);
    if (!path) {
        errno = ENOENT;
        return UniqueFd();
    }
    const int flags = O_RDWR | O_CREAT | O_NOFOLLOW | (inheritable ? 0 : O_CLOEXEC);
    return UniqueFd(open(path->c_str(), flags, 0600));
}

int LockMarker(int marker)
{
    while (flock(marker, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

}  // namespace zolvan

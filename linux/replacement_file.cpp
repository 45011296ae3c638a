#include "linux/replacement_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

namespace zolvan {

namespace {

std::string FolderOfBytes(const std::string& path)
{
    const std::size_t last = path.find_last_of('/');
    if (last == std::string::npos)
        return ".";
    return last == 0 ? "/" : path.substr(0, last);
}

}  // namespace

ReplacementFile::ReplacementFile(const std::string& destination, int& error) : destination_(destination)
{
    const std::string folder = FolderOfBytes(destination);
    std::string pattern = folder + (folder == "/" ? "" : "/") + ".zolvan-new-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    file_.reset(mkostemp(name.data(), O_CLOEXEC));
    error = file_.valid() ? 0 : errno;
    if (file_.valid())
        temporary_ = name.data();
}

ReplacementFile::~ReplacementFile()
{
    if (!temporary_.empty())
        unlink(temporary_.c_str());
}

int ReplacementFile::Write(const void* bytes, std::size_t count)
{
    const char* from = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = write(file_.get(), from, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        from += written;
        count -= static_cast<std::size_t>(written);
    }
    return 0;
}

int ReplacementFile::Commit(const struct timespec (&times)[2], bool durable)
{
    if (fchmod(file_.get(), 0644) != 0 || futimens(file_.get(), times) != 0)
        return errno;
    if (durable && fsync(file_.get()) != 0)
        return errno;
    if (close(file_.release()) != 0)
        return errno;
    if (rename(temporary_.c_str(), destination_.c_str()) != 0)
        return errno;
    temporary_.clear();
    return 0;
}

}  // namespace zolvan

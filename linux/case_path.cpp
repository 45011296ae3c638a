#include "linux/case_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace zolvan {

namespace {

bool Exists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringAsciiCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return i == a.size() && b[i] == '\0';
}

// The name in `folder` that is `name` up to ASCII case, or empty.
std::string NameInOtherCase(const std::string& folder, const std::string& name)
{
    std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
    if (!listing)
        return {};
    while (const dirent* entry = readdir(listing.get()))
        if (EqualIgnoringAsciiCase(name, entry->d_name))
            return entry->d_name;
    return {};
}

}  // namespace

std::string ResolveCase(const std::string& path)
{
    if (path.empty() || path.front() != '/' || Exists(path))
        return path;
    std::string resolved;
    for (std::size_t from = 1; from <= path.size();) {
        std::size_t end = path.find('/', from);
        if (end == std::string::npos)
            end = path.size();
        const std::string name = path.substr(from, end - from);
        from = end + 1;
        if (name.empty())
            continue;
        std::string next = resolved + "/" + name;
        if (!Exists(next)) {
            const std::string other = NameInOtherCase(resolved.empty() ? "/" : resolved, name);
            if (other.empty())
                return path;
            next = resolved + "/" + other;
        }
        resolved = next;
    }
    return resolved.empty() ? path : resolved;
}

}  // namespace zolvan

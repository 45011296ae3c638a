// Paths into a folder, formed by appending a fixed tail.
#pragma once

#include <string>

namespace zolvan {

// `folder` followed by `tail`, which begins with a backslash. At the root of a
// drive the system gives the folder with its backslash ("X:\"), and the
// tail's own is then dropped, so that the user never reads "X:\\dosbox.exe".
inline std::wstring InFolder(const std::wstring& folder, const std::wstring& tail)
{
    if (!folder.empty() && folder.back() == L'\\' && !tail.empty() && tail.front() == L'\\')
        return folder + tail.substr(1);
    return folder + tail;
}

// The drive that holds `path`, as the player knows it: "drive C:", or the
// share "\\server\games" of a network path.
inline std::wstring VolumeName(const std::wstring& path)
{
    if (path.size() >= 2 && path[1] == L':')
        return L"drive " + path.substr(0, 2);
    if (path.rfind(L"\\\\", 0) == 0) {
        const std::size_t share = path.find(L'\\', 2);
        const std::size_t end = share == std::wstring::npos ? share : path.find(L'\\', share + 1);
        return path.substr(0, end);
    }
    return path;
}

}  // namespace zolvan

// Paths into a folder, formed by appending a fixed tail.
//
// The core writes every tail with backslashes. A Windows path never begins
// with a slash and a POSIX path (always absolute here) always does, so the
// folder tells which separator its tail is spelled with.
#pragma once

#include <string>

namespace zolvan {

inline wchar_t SeparatorOf(const std::wstring& path)
{
    return !path.empty() && path.front() == L'/' ? L'/' : L'\\';
}

// `folder` followed by `tail`, which begins with a backslash, each backslash
// of it spelled as `folder` separates. At the root (the system gives "X:\"
// or "/") the tail's first separator is dropped, so that the user never
// reads "X:\\dosbox.exe".
inline std::wstring InFolder(const std::wstring& folder, const std::wstring& tail)
{
    const wchar_t separator = SeparatorOf(folder);
    std::wstring path = folder;
    std::size_t from = 0;
    if (!folder.empty() && folder.back() == separator && !tail.empty() && tail.front() == L'\\')
        from = 1;
    for (std::size_t i = from; i < tail.size(); ++i)
        path += tail[i] == L'\\' ? separator : tail[i];
    return path;
}

// The folder that holds the file at `path`, with its separator at the root
// ("X:\", "/"); empty when the path names no folder.
inline std::wstring FolderOf(const std::wstring& path)
{
    const wchar_t separator = SeparatorOf(path);
    const std::size_t last = path.find_last_of(separator);
    if (last == std::wstring::npos)
        return {};
    if ((separator == L'\\' && last == 2) || (separator == L'/' && last == 0))
        return path.substr(0, last + 1);
    return path.substr(0, last);
}

}  // namespace zolvan

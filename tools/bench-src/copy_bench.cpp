// Times the copy of the 215 staged files inside one Wine process: the
// launcher's own copy (through the Win32 seam) against a bare CopyFileW of
// the same files, which is the floor any Win32 copy pays under Wine; and the
// launcher's staging from images of the same CD, its reader included.
// Usage: copy_bench <CD game folder> <scratch folder> [rounds [image...]]
// Prints "bare <ms>", "launcher <ms>" and for each image "<image> <ms>"
// lines, one set per round.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "launch/cd_image.h"
#include "staging/manifest.h"
#include "windows/win32_system.h"

namespace {

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// A fresh, empty staging tree under `root`.
void FreshTree(const std::wstring& root)
{
    for (const auto& entry : zolvan::StagingManifest()) {
        const std::wstring path = root + L"\\" + entry.RelativePath();
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
    }
    CreateDirectoryW(root.c_str(), nullptr);
    for (const auto& folder : zolvan::StagingFolders())
        CreateDirectoryW((root + L"\\" + folder).c_str(), nullptr);
}

template <typename Copy>
double Time(const std::wstring& source, const std::wstring& root, Copy copy)
{
    FreshTree(root);
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    for (const auto& entry : zolvan::StagingManifest())
        copy(source + L"\\" + entry.RelativePath(), root + L"\\" + entry.RelativePath());
    QueryPerformanceCounter(&end);
    return Milliseconds(start, end);
}

// The launcher's staging from an image: opening it and finding every file
// in it, then writing each out.
double TimeImage(zolvan::System& system, const std::wstring& image, const std::wstring& root)
{
    FreshTree(root);
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    auto source = zolvan::OpenCdImage(system, image, image);
    if (!source)
        return -1;
    for (const auto& entry : zolvan::StagingManifest())
        source->Copy(entry.RelativePath(), root + L"\\" + entry.RelativePath(), [](std::int64_t) { return true; });
    QueryPerformanceCounter(&end);
    return Milliseconds(start, end);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
        return 2;
    const std::wstring source = argv[1], scratch = argv[2];
    const int rounds = argc > 3 ? std::wcstol(argv[3], nullptr, 10) : 10;
    zolvan::Win32System system(nullptr);
    for (int round = 0; round < rounds; ++round) {
        std::printf("bare %.3f\n", Time(source, scratch + L"\\bare", [](const std::wstring& from, const std::wstring& to) {
                        CopyFileW(from.c_str(), to.c_str(), FALSE);
                    }));
        std::printf("launcher %.3f\n", Time(source, scratch + L"\\launcher", [&](const std::wstring& from, const std::wstring& to) {
                        system.CopyReplacing(from, to, [](std::int64_t) { return true; });
                    }));
        for (int image = 4; image < argc; ++image)
            std::printf("%ls %.3f\n", argv[image], TimeImage(system, argv[image], scratch + L"\\image"));
    }
    return 0;
}

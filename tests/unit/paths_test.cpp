#include "base/paths.h"

#include <gtest/gtest.h>

namespace zolvan {
namespace {

struct PathCase {
    const wchar_t* folder;
    const wchar_t* tail;
    const wchar_t* joined;
    const wchar_t* folderOfJoined;
};

// The core spells every tail with backslashes; a POSIX folder takes slashes.
TEST(Paths, TailsTakeTheSeparatorOfTheirFolder)
{
    const PathCase cases[] = {
        {L"C:\\Games\\Zolvan", L"\\BRIX\\ZON_101\\SCENE.MAP", L"C:\\Games\\Zolvan\\BRIX\\ZON_101\\SCENE.MAP",
         L"C:\\Games\\Zolvan\\BRIX\\ZON_101"},
        {L"X:\\", L"\\dosbox.exe", L"X:\\dosbox.exe", L"X:\\"},
        {L"\\\\server\\games", L"\\ZOLVAN.INI", L"\\\\server\\games\\ZOLVAN.INI", L"\\\\server\\games"},
        {L"/home/me/Zolvan", L"\\BRIX\\ZON_101\\SCENE.MAP", L"/home/me/Zolvan/BRIX/ZON_101/SCENE.MAP",
         L"/home/me/Zolvan/BRIX/ZON_101"},
        {L"/", L"\\dosbox", L"/dosbox", L"/"},
        // A backslash in a POSIX folder's own name stays.
        {L"/home/me/a\\b", L"\\ZOLVAN.INI", L"/home/me/a\\b/ZOLVAN.INI", L"/home/me/a\\b"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.joined);
        EXPECT_EQ(InFolder(c.folder, c.tail), c.joined);
        EXPECT_EQ(FolderOf(c.joined), c.folderOfJoined);
    }
    EXPECT_EQ(FolderOf(L"ZOLVAN.CUE"), L"");
}

}  // namespace
}  // namespace zolvan

#include "linux/case_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "linux/linux_system.h"
#include "temp_folder.h"

namespace zolvan {
namespace {

using testing::TempFolder;
using testing::Wide;
using testing::WriteBytes;

// A CD as the iso9660 driver shows it: every name in lower case.
class CasePath : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(mkdir((folder / "qeb").c_str(), 0755), 0);
        WriteBytes(folder / "qeb/zolqeb.exe", "MZ");
        WriteBytes(folder / "qeb/Mixed.Dat", "12345");
        ASSERT_EQ(mkdir((folder / "traks").c_str(), 0755), 0);
    }
    TempFolder folder;
};

TEST_F(CasePath, FindsTheNameThatDiffersOnlyInCase)
{
    const struct {
        std::string asked;
        std::string found;
    } cases[] = {
        {"/qeb/zolqeb.exe", "/qeb/zolqeb.exe"},
        {"/QEB/ZOLQEB.EXE", "/qeb/zolqeb.exe"},
        {"/Qeb/zolqeb.EXE", "/qeb/zolqeb.exe"},
        {"/QEB/MIXED.DAT", "/qeb/Mixed.Dat"},
        {"/TRAKS", "/traks"},
        {"/QEB//ZOLQEB.EXE", "/qeb/zolqeb.exe"},
        {"/QEB/MISSING.EXE", "/QEB/MISSING.EXE"},
        {"/NOPE/ZOLQEB.EXE", "/NOPE/ZOLQEB.EXE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(ResolveCase(folder.path() + c.asked), folder.path() + c.found);
    }
}

// Where both spellings are there, the one asked for is the one read.
TEST_F(CasePath, ExactNameWinsOverOtherCase)
{
    WriteBytes(folder / "qeb/ZOLQEB.EXE", "other");
    EXPECT_EQ(ResolveCase(folder / "qeb/ZOLQEB.EXE"), folder / "qeb/ZOLQEB.EXE");
}

TEST_F(CasePath, SeamReadsTheCdAsDosSpellsIt)
{
    LinuxSystem system(nullptr);
    EXPECT_EQ(system.FileLength(Wide(folder / "QEB/MIXED.DAT")), 5);
    const auto opened = system.OpenReadable(Wide(folder / "QEB/ZOLQEB.EXE"));
    ASSERT_TRUE(opened.file) << std::string(opened.reason.begin(), opened.reason.end());
    EXPECT_EQ(opened.file->Size(), 2u);
    EXPECT_EQ(system.FileNamesIn(Wide(folder / "QEB")).size(), 2u);
    const auto copied = system.CopyReplacing(Wide(folder / "QEB/ZOLQEB.EXE"), Wide(folder / "ZOLQEB.EXE"),
                                             [](std::int64_t) { return true; });
    EXPECT_EQ(copied.result, CopyResult::kCopied);
    EXPECT_EQ(testing::ReadBytes(folder / "ZOLQEB.EXE"), "MZ");
}

}  // namespace
}  // namespace zolvan

#include "emulator/config_document.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "emulator/cleanup_script.h"
#include "emulator/config_template.h"
#include "text_lines.h"

namespace zolvan {
namespace {

using testing::CrLfLines;

struct DocumentCase {
    const char* name;
    friend void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.name; }
    StartupValues values;
    const wchar_t* cdMountLine;   // line 111
    const wchar_t* appMountLine;  // line 112
    const wchar_t* gameLine;      // line 116
};

class ConfigDocumentTest : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(ConfigDocumentTest, StartupLinesBetweenTemplateAndScript)
{
    const DocumentCase& c = GetParam();
    const std::wstring document = ComposeConfigDocument(c.values);
    const auto lines = CrLfLines(document);
    ASSERT_EQ(lines.size(), 250u);

    EXPECT_EQ(document.substr(0, ConfigTemplate().size()), ConfigTemplate());
    EXPECT_EQ(document.substr(document.size() - CleanupScript().size()), CleanupScript());
    EXPECT_EQ(lines[93], L"ECHO ON");
    for (int number = 95; number <= 110; ++number)
        EXPECT_EQ(lines[number - 1], L"ECHO -") << "line " << number;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), L"ECHO -"), 16);
    EXPECT_EQ(lines[110], c.cdMountLine);
    EXPECT_EQ(lines[111], c.appMountLine);
    EXPECT_EQ(lines[112], L"ECHO ON");
    EXPECT_EQ(lines[113], L"B:");
    EXPECT_EQ(lines[114], L"");
    EXPECT_EQ(lines[115], c.gameLine);
    EXPECT_EQ(lines[116], L"del HMIDET.386");
    // Nothing else changes: the drive's mount line is 36 characters long.
    EXPECT_EQ(document.size(), 2399 - 36 + std::wstring(c.cdMountLine).size() +
                                   BatchLiteral(c.values.appFolder).size() + c.values.language.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigDocumentTest,
    ::testing::Values(
        DocumentCase{"cd_in_e_usa", {L"E", L"E:\\", L"C:\\Games\\Zolvan", L"usa"},
                     L"MOUNT E E:\\ -t cdrom -usecd 1 -ioctl", L"MOUNT B \"C:\\Games\\Zolvan\"",
                     L"ZOLQEB.EXE ver=usa"},
        DocumentCase{"cd_in_g_al", {L"G", L"G:\\", L"C:\\Games\\Zolvan", L"al"},
                     L"MOUNT G G:\\ -t cdrom -usecd 1 -ioctl", L"MOUNT B \"C:\\Games\\Zolvan\"",
                     L"ZOLQEB.EXE ver=al"},
        DocumentCase{"no_language", {L"E", L"E:\\", L"C:\\Games\\Zolvan", L""},
                     L"MOUNT E E:\\ -t cdrom -usecd 1 -ioctl", L"MOUNT B \"C:\\Games\\Zolvan\"",
                     L"ZOLQEB.EXE ver="},
        DocumentCase{"folder_with_spaces", {L"E", L"E:\\", L"C:\\Program Files\\Zolvan", L"fr"},
                     L"MOUNT E E:\\ -t cdrom -usecd 1 -ioctl", L"MOUNT B \"C:\\Program Files\\Zolvan\"",
                     L"ZOLQEB.EXE ver=fr"},
        DocumentCase{"folder_with_per_cent_signs", {L"E", L"E:\\", L"C:\\100% %PATH%", L"usa"},
                     L"MOUNT E E:\\ -t cdrom -usecd 1 -ioctl", L"MOUNT B \"C:\\100%% %%PATH%%\"",
                     L"ZOLQEB.EXE ver=usa"},
        DocumentCase{"app_folder_at_drive_root", {L"Z", L"Z:\\", L"D:\\", L"usa"},
                     L"MOUNT Z Z:\\ -t cdrom -usecd 1 -ioctl", L"MOUNT B \"D:\\\"",
                     L"ZOLQEB.EXE ver=usa"},
        DocumentCase{"cue_image_at_d", {L"D", L"", L"C:\\Games\\Zolvan", L"fr", L"C:\\Games\\Zolvan\\ZOLVAN.CUE"},
                     L"IMGMOUNT D \"C:\\Games\\Zolvan\\ZOLVAN.CUE\" -t iso", L"MOUNT B \"C:\\Games\\Zolvan\"",
                     L"ZOLQEB.EXE ver=fr"},
        DocumentCase{"image_with_spaces_and_per_cent_signs",
                     {L"D", L"", L"C:\\100% Games", L"usa", L"C:\\100% Games\\My CD.iso"},
                     L"IMGMOUNT D \"C:\\100%% Games\\My CD.iso\" -t iso", L"MOUNT B \"C:\\100%% Games\"",
                     L"ZOLQEB.EXE ver=usa"},
        // DOSBox for Linux: a mount point may hold spaces and per cent signs.
        DocumentCase{"linux_cd_at_mount_point",
                     {L"D", L"/media/me/ZOLVAN 100%", L"/home/me/Zolvan", L"usa", L"", kLinuxPlatform},
                     L"MOUNT D \"/media/me/ZOLVAN 100%%\" -t cdrom", L"MOUNT B \"/home/me/Zolvan\"",
                     L"ZOLQEB.EXE ver=usa"},
        DocumentCase{"linux_image", {L"D", L"", L"/home/me/Zolvan", L"fr", L"/home/me/Zolvan/ZOLVAN.CUE", kLinuxPlatform},
                     L"IMGMOUNT D \"/home/me/Zolvan/ZOLVAN.CUE\" -t iso", L"MOUNT B \"/home/me/Zolvan\"",
                     L"ZOLQEB.EXE ver=fr"}),
    [](const auto& info) { return std::string(info.param.name); });

// On Linux, where DOSBox mounts a sheet the launcher wrote (its names as the
// folder spells them), the clean-up script deletes it with the game's files;
// nothing else of the document changes.
TEST(ConfigDocument, TheLaunchersOwnSheetIsMountedAndDeletedAfterTheGame)
{
    StartupValues values{L"D", L"", L"/home/me/Zolvan", L"fr", L"/home/me/Zolvan/ZOLVAN.CUE", kLinuxPlatform};
    const std::wstring players = ComposeConfigDocument(values);
    values.cdImage = L"/home/me/Zolvan/ZOLMOUNT.CUE";
    values.mountedSheet = L"FILE \"zolvan.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n";
    const std::wstring own = ComposeConfigDocument(values);

    const auto lines = CrLfLines(own);
    ASSERT_EQ(lines.size(), 251u);
    EXPECT_EQ(lines[110], L"IMGMOUNT D \"/home/me/Zolvan/ZOLMOUNT.CUE\" -t iso");
    EXPECT_EQ(lines[115], L"ZOLQEB.EXE ver=fr");
    EXPECT_EQ(std::vector<std::wstring>(lines.begin() + 116, lines.begin() + 121),
              (std::vector<std::wstring>{L"del HMIDET.386", L"del HMIDRV.386", L"del ZOLQEB.EXE", L"del ZOLMOUNT.CUE",
                                         L""}));
    EXPECT_EQ(own.substr(own.size() - CleanupScriptDeleting(L"ZOLMOUNT.CUE").size()),
              CleanupScriptDeleting(L"ZOLMOUNT.CUE"));
    EXPECT_EQ(own.find(L"zolvan.bin"), std::wstring::npos) << "the sheet is a file of its own";

    std::wstring expected = players;
    expected.replace(expected.find(L"ZOLVAN.CUE"), 10, L"ZOLMOUNT.CUE");
    expected.insert(expected.find(L"del ZOLQEB.EXE\r\n") + 16, L"del ZOLMOUNT.CUE\r\n");
    EXPECT_EQ(own, expected);
}

TEST(ConfigDocument, SameInputsGiveTheSameDocument)
{
    const StartupValues values{L"E", L"E:\\", L"C:\\Games\\Zolvan", L"usa"};
    EXPECT_EQ(ComposeConfigDocument(values), ComposeConfigDocument(values));
}

TEST(BatchLiteral, OnlyPerCentSignsChange)
{
    EXPECT_EQ(BatchLiteral(L"C:\\a b^c&d(e)!f;g,h=i+j'k\u00e9"), L"C:\\a b^c&d(e)!f;g,h=i+j'k\u00e9");
    EXPECT_EQ(BatchLiteral(L"%1%%"), L"%%1%%%%");
}

}  // namespace
}  // namespace zolvan

/*
 * Drives LinuxSystem against a window that records what it receives. Wide-string messages must
 * arrive as UTF-8 with CRLF turned into LF, and be echoed escaped to stderr. Progress must reach
 * the window in thousandths, each value only when it changes.
 */
#include <gtest/gtest.h>

#include "linux/linux_system.h"

namespace zolvan {
namespace {

// Keeps each message as caption|text and each progress value in order, so a test can compare the
// whole sequence; its other overrides do nothing.
class RecordingWindow final : public WindowLink {
public:
    void ShowMessage(const std::string& utf8Text, const std::string& utf8Caption) override
    {
        texts.push_back(utf8Caption + "|" + utf8Text);
    }
    void StopTimer() override {}
    void ShowProgress(int thousandths) override { progress.push_back(thousandths); }
    bool CancelRequested() override { return false; }
    void BringToFront(std::uint64_t) override {}

    std::vector<std::string> texts;
    std::vector<int> progress;
};

TEST(WindowServices, MessagesReachTheWindowInUtf8WithLinuxLineBreaks)
{
    RecordingWindow window;
    LinuxSystem system(&window);
    ::testing::internal::CaptureStderr();
    // U+00E9 must reach the window as its two UTF-8 bytes, C3 A9.
    system.ShowMessage(L"Le CD est introuvable.\r\n\r\nIns\u00E9rez-le.", L"Zolvan Zazo");
    system.ShowMessage(L"/home/a\\b\r\n\r\nNo.", L"Zolvan Zazo");
    EXPECT_EQ(window.texts, (std::vector<std::string>{"Zolvan Zazo|Le CD est introuvable.\n\nIns\xC3\xA9rez-le.",
                                                      "Zolvan Zazo|/home/a\\b\n\nNo."}));
    // Each also on one line of stderr, its breaks and backslashes escaped.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Zolvan Zazo: Le CD est introuvable.\\n\\nIns\xC3\xA9rez-le.\n"
              "Zolvan Zazo: /home/a\\\\b\\n\\nNo.\n");
}

// Thousandths, each told once: a CD of small files reports far more often.
TEST(WindowServices, ProgressInThousandthsEachOnce)
{
    RecordingWindow window;
    LinuxSystem system(&window);
    // With a total of 3000, done values 0, 1 and 2 all truncate to 0 thousandths, so 0 is told
    // once; 1500 gives 500 and 3000 gives 1000.
    for (std::int64_t done : {0, 1, 2, 1500, 3000})
        system.ReportProgress(done, 3000);
    // A zero total adds nothing to the list.
    system.ReportProgress(0, 0);
    EXPECT_EQ(window.progress, (std::vector<int>{0, 500, 1000}));
}

}  // namespace
}  // namespace zolvan

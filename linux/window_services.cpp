#include <chrono>
#include <cstdio>
#include <thread>

#include "linux/linux_system.h"
#include "linux/text_bytes.h"

namespace zolvan {

namespace {

// The core's texts break their lines as Windows does.
std::string WithLinuxLineBreaks(std::string text)
{
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    return text;
}

// The message on one line, for a terminal's or a log's reader: its line
// breaks written \n and its backslashes doubled, so that a reader can undo it.
std::string OnOneLine(const std::string& text)
{
    std::string line;
    for (char c : text) {
        if (c == '\\')
            line += "\\\\";
        else if (c == '\n')
            line += "\\n";
        else
            line += c;
    }
    return line;
}

}  // namespace

// Every message also goes to stderr, as a program started from a terminal or
// a desktop's launcher writes its errors: the player who ran it there, and the
// log that keeps what a window showed, read it too.
void LinuxSystem::ShowMessage(const std::wstring& text, const std::wstring& caption)
{
    const std::string utf8Text = WithLinuxLineBreaks(PathBytes(text));
    const std::string utf8Caption = PathBytes(caption);
    std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), OnOneLine(utf8Text).c_str());
    std::fflush(stderr);
    if (window_)
        window_->ShowMessage(utf8Text, utf8Caption);
}

void LinuxSystem::StopTimer()
{
    if (window_)
        window_->StopTimer();
}

void LinuxSystem::ReportProgress(std::int64_t done, std::int64_t total)
{
    // Thousandths are finer than any bar can show, and keep the window's
    // wake-ups few.
    const int thousandths = total > 0 ? static_cast<int>(done * 1000 / total) : 1000;
    if (!window_ || thousandths == shownThousandths_)
        return;
    shownThousandths_ = thousandths;
    window_->ShowProgress(thousandths);
}

bool LinuxSystem::CancelRequested()
{
    return window_ && window_->CancelRequested();
}

void LinuxSystem::Wait(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace zolvan

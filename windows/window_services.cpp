#include "windows/win32_system.h"

#include "windows/launch_thread.h"

namespace zolvan {

void Win32System::ShowMessage(const std::wstring& text, const std::wstring& caption)
{
    // The box is shown by the window's own thread, owned by the window and
    // modal to it, so that it stays in front of it.
    if (window_) {
        const MessageRequest request{text, caption};
        SendMessageW(window_, kShowMessageMessage, 0, reinterpret_cast<LPARAM>(&request));
    } else {
        MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK);
    }
}

void Win32System::StopTimer()
{
    if (window_)
        SendMessageW(window_, kStopTimerMessage, 0, 0);
}

void Win32System::ReportProgress(std::int64_t done, std::int64_t total)
{
    // Thousandths are finer than any bar can show, and keep the messages few.
    const int thousandths = total > 0 ? static_cast<int>(done * 1000 / total) : 1000;
    if (!window_ || thousandths == shownThousandths_)
        return;
    if (PostMessageW(window_, kProgressMessage, static_cast<WPARAM>(thousandths), 0))
        shownThousandths_ = thousandths;
}

bool Win32System::CancelRequested()
{
    return CancelWasRequested();
}

}  // namespace zolvan

// Asks the launcher's window, every 20 ms, whether it answers (WM_NULL through
// SendMessageTimeout), from the moment it shows until its process has
// ended, as Windows does before it calls a window "Not Responding". With a
// close delay it also sends, that long after the window showed,
// WM_SYSCOMMAND SC_CLOSE, as the taskbar button's Close does.
//
// Usage: answer_probe <report file> [close after ms]
// Prints "ready" once it looks for the window. The report, written when the
// launcher's process has ended, holds "<key> <value>" lines; times are Unix
// seconds, as the Linux side reads its clock:
//   silence_ms   the longest time between two answers (or from the window's
//                showing to the first answer, or from the last answer to
//                the window's end)
//   silence_at   when that silence ended
//   gap_ms       the median time between two answers: the probe's own pace
//   answers      how many answers it had
//   found_at, closed_at, gone_at, ended_at   the window showed, Close was
//                sent, the window was gone (destroyed or hidden), the process
//                had ended
//
// Built by tests/CMakeLists.txt at the launcher's bitness.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

double UnixSeconds()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const ULONGLONG ticks = (ULONGLONG(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return double(ticks - 116444736000000000ULL) / 1e7;  // from 1601 to 1970, in 100 ns
}

double Milliseconds()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return 1000.0 * double(now.QuadPart) / double(frequency.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: answer_probe <report file> [close after ms]\n");
        return 2;
    }
    const double closeAfter = argc > 2 ? std::wcstod(argv[2], nullptr) : -1;
    std::printf("ready\n");
    std::fflush(stdout);

    HWND window = nullptr;
    for (int tries = 0; !window; ++tries) {
        if (tries == 6000) {
            std::fprintf(stderr, "no window\n");
            return 1;
        }
        window = FindWindowW(L"ZolvanSplash", L"Zolvan Zazo");
        if (!window)
            Sleep(10);
    }
    // It counts from the moment the window shows: before that nobody sees it hang.
    while (IsWindow(window) && !IsWindowVisible(window))
        Sleep(1);
    const double foundAt = UnixSeconds();
    const double found = Milliseconds();
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (!process) {
        std::fprintf(stderr, "cannot open the process: %lu\n", GetLastError());
        return 1;
    }

    double lastAnswer = found, silence = 0, silenceAt = 0, closedAt = 0;
    std::vector<double> gaps;
    unsigned answers = 0;
    while (IsWindow(window) && IsWindowVisible(window)) {
        double wait = 1000;  // a hung window gets one message at a time, not a pile
        if (closeAfter >= 0 && closedAt == 0) {
            const double due = found + closeAfter - Milliseconds();
            if (due <= 0) {
                closedAt = UnixSeconds();
                PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            } else {
                wait = std::min(wait, std::max(due, 1.0));
            }
        }
        DWORD_PTR result;
        if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, UINT(wait), &result)) {
            const double now = Milliseconds();
            if (answers++)
                gaps.push_back(now - lastAnswer);
            if (now - lastAnswer > silence) {
                silence = now - lastAnswer;
                silenceAt = UnixSeconds();
            }
            lastAnswer = now;
            Sleep(20);
        }
    }
    const double goneAt = UnixSeconds();
    if (Milliseconds() - lastAnswer > silence) {
        silence = Milliseconds() - lastAnswer;
        silenceAt = goneAt;
    }
    WaitForSingleObject(process, INFINITE);
    const double endedAt = UnixSeconds();
    CloseHandle(process);

    std::sort(gaps.begin(), gaps.end());
    FILE* report = _wfopen(argv[1], L"w");
    if (!report)
        return 1;
    std::fprintf(report, "silence_ms %.1f\ngap_ms %.1f\nanswers %u\n", silence,
                 gaps.empty() ? 0.0 : gaps[gaps.size() / 2], answers);
    std::fprintf(report, "silence_at %.6f\nfound_at %.6f\nclosed_at %.6f\ngone_at %.6f\nended_at %.6f\n",
                 silenceAt, foundAt, closedAt, goneAt, endedAt);
    std::fclose(report);
    return 0;
}

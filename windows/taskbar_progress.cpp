/*
 * Shows staging progress on the taskbar button through the shell's taskbar list object. Connect
 * keeps that object only once HrInit succeeds, and Show does nothing until then.
 */
#include "windows/taskbar_progress.h"

namespace zolvan {

namespace {

// Spelled out, so that the program needs no library for them.
constexpr CLSID kTaskbarListClass = {0x56fdf344, 0xfd6d, 0x11d0, {0x95, 0x8a, 0x00, 0x60, 0x97, 0xc9, 0xa0, 0x90}};
constexpr IID kTaskbarList3Interface = {0xea1afb91, 0x9e28, 0x4b86, {0x90, 0xe9, 0x9e, 0x9f, 0x8a, 0x5e, 0xef, 0xaf}};

}  // namespace

UINT TaskbarProgress::ButtonCreatedMessage()
{
    // Registered on the first call only; the static keeps the number for the process.
    static const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
    return message;
}

void TaskbarProgress::Connect(HWND window, int thousandths)
{
    window_ = window;
    ComRef<ITaskbarList3> taskbar;
    if (FAILED(CoCreateInstance(kTaskbarListClass, nullptr, CLSCTX_INPROC_SERVER,
                                kTaskbarList3Interface, reinterpret_cast<void**>(taskbar.out()))))
        return;
    if (FAILED(taskbar.get()->HrInit()))
        return;
    taskbar_ = std::move(taskbar);
    Show(thousandths);
}

void TaskbarProgress::Show(int thousandths)
{
    // Below zero the copy has not started. Otherwise, 500 of 1000 fills half the button.
    if (!taskbar_ || thousandths < 0)
        return;
    taskbar_.get()->SetProgressValue(window_, static_cast<ULONGLONG>(thousandths), 1000);
}

}  // namespace zolvan

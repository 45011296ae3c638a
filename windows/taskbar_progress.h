// The staging progress on the window's taskbar button, where the system has
// it (Windows 7 and later). Got at run time through COM, so that nothing is
// imported that Windows 2000 lacks; without it the button simply shows none.
#pragma once

#include <windows.h>

#include <shobjidl.h>

#include "windows/handles.h"

namespace zolvan {

class TaskbarProgress {
public:
    // The message the taskbar sends once the window's button exists; only
    // then may the button be given progress.
    static UINT ButtonCreatedMessage();

    // Called on that message: connects to the taskbar and shows `thousandths`
    // (or nothing while it is below zero). Fails quietly.
    void Connect(HWND window, int thousandths);

    void Show(int thousandths);

private:
    HWND window_ = nullptr;
    ComRef<ITaskbarList3> taskbar_;
};

}  // namespace zolvan

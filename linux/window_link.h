// What the seam asks of the launcher's window, which lives on another thread
// than the launch (linux/splash_window.cpp starts the launch thread). Kept apart from the seam so that
// the seam's tests need no display.
#pragma once

#include <cstdint>
#include <string>

namespace zolvan {

class WindowLink {
public:
    virtual ~WindowLink() = default;
    // A modal box with the caption and one OK button; returns once closed.
    virtual void ShowMessage(const std::string& utf8Text, const std::string& utf8Caption) = 0;
    virtual void StopTimer() = 0;
    // How far the staging is, in thousandths.
    virtual void ShowProgress(int thousandths) = 0;
    virtual bool CancelRequested() = 0;
    // Brings the top-level window `windowId` (an X window) to the front.
    virtual void BringToFront(std::uint64_t windowId) = 0;
};

}  // namespace zolvan

// The launch runs on a thread of its own, so that the splash window keeps
// painting and answering while a slow CD spins up and its files are copied.
// FLTK's windows belong to the main thread: the launch reaches them only
// through Fl::awake, handled there, and the window asks the launch to stop
// through RequestCancel().
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "linux/window_link.h"

namespace zolvan {

class SplashWindow;

class FltkWindowLink final : public WindowLink {
public:
    // Made on the main thread, after Fl::lock().
    FltkWindowLink();

    // Attaches the splash window, which shows the progress, owns the launch
    // timer and is hidden when the launch is asked to stop.
    void Attach(SplashWindow* window) { window_ = window; }

    void ShowMessage(const std::string& utf8Text, const std::string& utf8Caption) override;
    void StopTimer() override;
    void ShowProgress(int thousandths) override;
    bool CancelRequested() override { return cancelRequested_; }
    void BringToFront(std::uint64_t windowId) override;

    void RequestCancel() { cancelRequested_ = true; }
    bool ShowingMessage() const { return showingMessage_; }

private:
    std::thread::id mainThread_;
    SplashWindow* window_ = nullptr;
    std::atomic<bool> cancelRequested_{false};
    bool showingMessage_ = false;  // main thread only
};

// Runs `work` on the main thread, from any thread, and waits for it.
void RunOnMainThread(const std::function<void()>& work);

}  // namespace zolvan

// The splash window is the launcher's only window: a borderless picture of
// fixed size, centred on the primary screen, with the status text "Please
// wait... Loading game files" (in the player's language) under the busy
// pointer, and beneath it a slim bar that shows how far the copy from the CD
// is. The window manager lists it as the launcher, so it can be closed from
// the task bar; Escape closes it too.
//
// A second after it opens, its timer starts the launch on a thread of its
// own; the window goes on answering until the launch has ended. A close
// request before the launch simply ends the program; during it, it asks the
// launch to stop and hides the window.
#pragma once

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>

#include <atomic>
#include <string>
#include <thread>

#include "base/language.h"
#include "linux/fltk_window_link.h"

namespace zolvan {

class SplashWindow final : public Fl_Double_Window {
public:
    SplashWindow(Language language, FltkWindowLink& link);
    ~SplashWindow() override;

    // Shows the window, centred, and starts the launch timer.
    void Open();

    // Turns the main thread's loop until the launch has ended, or the window
    // was closed before it started; returns the process's exit code.
    int RunUntilEnded();

    void StopLaunchTimer();
    // Called from any thread; ShowProgress (main thread) draws it.
    void SetProgress(int thousandths) { thousandths_ = thousandths; }
    void ShowProgress();

protected:
    void draw() override;

private:
    static void OnLaunchTick(void* window);
    static void OnClose(Fl_Widget* widget, void* window);
    static void OnLaunchEnded(void* window);
    void StartLaunch();
    int BarPixels(int thousandths) const;

    FltkWindowLink& link_;
    std::string statusText_;
    Fl_RGB_Image picture_;
    int dpi_;
    std::atomic<int> thousandths_{-1};  // below zero until the copy starts
    int drawnBarPixels_ = 0;
    bool launchStarted_ = false;
    bool ended_ = false;
    std::atomic<int> exitCode_{0};
    std::thread launch_;
};

}  // namespace zolvan

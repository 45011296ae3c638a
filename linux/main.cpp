// The launcher's entry: one window, no command line.
#include <FL/Fl.H>
#include <FL/x.H>

#include "launch/start_guard.h"
#include "linux/fltk_window_link.h"
#include "linux/linux_system.h"
#include "linux/markers.h"
#include "linux/splash_window.h"

int main()
{
    // Lets the launch thread reach the window through Fl::awake.
    Fl::lock();
    zolvan::FltkWindowLink link;
    // Before the window and before any file is touched: is another launcher
    // of this folder, or the game it started, still running?
    zolvan::LinuxSystem system(&link);
    switch (zolvan::DecideStart(system)) {
    case zolvan::StartDecision::kRun:
        break;
    case zolvan::StartDecision::kLauncherRunning:
        return 0;  // the other one goes on, in front
    case zolvan::StartDecision::kGameRunning:
        return 1;
    }

    zolvan::SplashWindow window(system.UserLanguage(), link);
    window.Open();
    zolvan::PublishLauncherWindow(fl_xid(&window));
    return window.RunUntilEnded();
}

#include "linux/fltk_window_link.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <condition_variable>
#include <mutex>

#include "linux/message_box.h"
#include "linux/splash_window.h"

namespace zolvan {

namespace {

struct MainThreadWork {
    const std::function<void()>& work;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
};

void DoMainThreadWork(void* data)
{
    auto& request = *static_cast<MainThreadWork*>(data);
    request.work();
    std::lock_guard<std::mutex> lock(request.mutex);
    request.done = true;
    request.finished.notify_one();
}

void StopLaunchTimer(void* window)
{
    static_cast<SplashWindow*>(window)->StopLaunchTimer();
}

void ShowProgressNow(void* window)
{
    static_cast<SplashWindow*>(window)->ShowProgress();
}

}  // namespace

FltkWindowLink::FltkWindowLink() : mainThread_(std::this_thread::get_id()) {}

void RunOnMainThread(const std::function<void()>& work)
{
    MainThreadWork request{work, {}, {}, false};
    if (Fl::awake(DoMainThreadWork, &request) != 0) {
        work();  // FLTK's queue is full: better out of turn than never
        return;
    }
    std::unique_lock<std::mutex> lock(request.mutex);
    request.finished.wait(lock, [&] { return request.done; });
}

void FltkWindowLink::ShowMessage(const std::string& utf8Text, const std::string& utf8Caption)
{
    const auto show = [&] {
        showingMessage_ = true;
        ShowMessageBox(utf8Text, utf8Caption);
        showingMessage_ = false;
    };
    if (std::this_thread::get_id() == mainThread_)
        show();
    else
        RunOnMainThread(show);
}

void FltkWindowLink::StopTimer()
{
    if (window_)
        Fl::awake(StopLaunchTimer, window_);
}

void FltkWindowLink::ShowProgress(int thousandths)
{
    if (!window_)
        return;
    window_->SetProgress(thousandths);
    Fl::awake(ShowProgressNow, window_);
}

// Asks the window manager, as a pager would, to raise the other launcher's
// window and give it the focus (EWMH _NET_ACTIVE_WINDOW).
void FltkWindowLink::BringToFront(std::uint64_t windowId)
{
    fl_open_display();
    if (!fl_display)
        return;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(windowId);
    event.xclient.message_type = XInternAtom(fl_display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // from a pager: not refused as focus stealing
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(fl_display, DefaultRootWindow(fl_display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(fl_display, False);
}

}  // namespace zolvan

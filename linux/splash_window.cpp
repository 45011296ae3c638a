#include "linux/splash_window.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <cmath>
#include <cstdlib>
#include <system_error>

#include "base/centring.h"
#include "base/texts.h"
#include "base/window_settings.h"
#include "launch/launch_sequence.h"
#include "linux/linux_system.h"
#include "linux/splash_pixels.h"
#include "linux/text_bytes.h"

namespace zolvan {

namespace {

// The density the desktop gives its own programs (Xft.dpi, which desktops
// set for their scale); 96 where it says nothing believable. The X server's
// own figure is mostly made up.
int PixelsPerInch()
{
    fl_open_display();
    const char* xftDpi = fl_display ? XGetDefault(fl_display, "Xft", "dpi") : nullptr;
    const double dpi = xftDpi ? std::atof(xftDpi) : 0;
    return dpi >= 72 && dpi <= 480 ? static_cast<int>(std::lround(dpi)) : 96;
}

int TwipsToPixels(int twips, int dpi)
{
    return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / kTwipsPerInch));
}

float PixelsToTwips(int pixels, int dpi)
{
    return static_cast<float>(pixels) * kTwipsPerInch / dpi;
}

// FLTK marks a borderless window as one the task bar leaves out; the splash
// is the launcher's only window, which the player finds and closes there.
// A mapped window's state changes through the window manager (EWMH).
void ListOnTaskBar(Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(fl_display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 0;  // _NET_WM_STATE_REMOVE
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(fl_display, "_NET_WM_STATE_SKIP_TASKBAR", False));
    event.xclient.data.l[3] = 1;  // from an application
    XSendEvent(fl_display, DefaultRootWindow(fl_display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}

Fl_Color ToFlColor(std::uint32_t rgb)
{
    return fl_rgb_color(static_cast<uchar>(rgb >> 16), static_cast<uchar>(rgb >> 8), static_cast<uchar>(rgb));
}

}  // namespace

SplashWindow::SplashWindow(Language language, FltkWindowLink& link)
    : Fl_Double_Window(0, 0, TwipsToPixels(kWindowWidthTwips, PixelsPerInch()),
                       TwipsToPixels(kWindowHeightTwips, PixelsPerInch())),
      link_(link),
      statusText_(PathBytes(StatusText(language))),
      picture_(kSplashRgb, kSplashWidth, kSplashHeight, 3),
      dpi_(PixelsPerInch())
{
    end();
    copy_label(PathBytes(kCaption).c_str());
    clear_border();
    xclass("zolvan");
    // Seen only where the picture does not reach, at densities above 96 dpi.
    color(FL_BACKGROUND_COLOR);
    callback(OnClose, this);
    link_.Attach(this);
}

SplashWindow::~SplashWindow()
{
    link_.Attach(nullptr);
    if (launch_.joinable())
        launch_.join();
}

void SplashWindow::Open()
{
    int screenX = 0, screenY = 0, screenW = 0, screenH = 0;
    Fl::screen_xywh(screenX, screenY, screenW, screenH, 0);
    const auto origin = CentredOrigin(PixelsToTwips(screenW, dpi_), PixelsToTwips(screenH, dpi_),
                                      PixelsToTwips(w(), dpi_), PixelsToTwips(h(), dpi_));
    if (origin)  // otherwise a screen beyond any real size: left where it is
        position(screenX + TwipsToPixels(origin->left, dpi_), screenY + TwipsToPixels(origin->top, dpi_));
    show();
    ListOnTaskBar(fl_xid(this));
    cursor(FL_CURSOR_WAIT);
    Fl::add_timeout(kLaunchDelayMilliseconds / 1000.0, OnLaunchTick, this);
}

int SplashWindow::RunUntilEnded()
{
    while (!ended_)
        Fl::wait(1e20);
    if (launch_.joinable())
        launch_.join();
    return exitCode_;
}

void SplashWindow::StopLaunchTimer()
{
    Fl::remove_timeout(OnLaunchTick, this);
}

int SplashWindow::BarPixels(int thousandths) const
{
    if (thousandths <= 0)
        return 0;
    return TwipsToPixels(kProgressBarRect.width, dpi_) * thousandths / 1000;
}

// Redrawn only when the bar grows by a pixel: a CD of small files reports
// progress far more often than that.
void SplashWindow::ShowProgress()
{
    if (BarPixels(thousandths_) != drawnBarPixels_)
        redraw();
}

void SplashWindow::draw()
{
    fl_rectf(0, 0, w(), h(), color());
    picture_.draw(0, 0);

    const TwipRect& label = kStatusLabelRect;
    const int labelX = TwipsToPixels(label.left, dpi_);
    const int labelY = TwipsToPixels(label.top, dpi_);
    const int labelW = TwipsToPixels(label.width, dpi_);
    const int labelH = TwipsToPixels(label.height, dpi_);
    fl_color(ToFlColor(kStatusBackColour));
    fl_rectf(labelX, labelY, labelW, labelH);
    fl_color(ToFlColor(kStatusTextColour));
    // The label's points at the display's density; FLTK's sans-serif stands
    // in for the Windows face.
    fl_font(FL_HELVETICA, TwipsToPixels(kStatusLabelFont.hundredthsOfPoint * 20 / 100, dpi_));
    fl_draw(statusText_.c_str(), labelX, labelY, labelW, labelH, FL_ALIGN_TOP | FL_ALIGN_INSIDE);

    // The bar's track is the picture's own black; only the copied part is drawn.
    drawnBarPixels_ = BarPixels(thousandths_);
    if (drawnBarPixels_ > 0)
        fl_rectf(TwipsToPixels(kProgressBarRect.left, dpi_), TwipsToPixels(kProgressBarRect.top, dpi_),
                 drawnBarPixels_, TwipsToPixels(kProgressBarRect.height, dpi_));
}

// The first tick starts the launch; it runs once per process.
void SplashWindow::OnLaunchTick(void* window)
{
    auto& splash = *static_cast<SplashWindow*>(window);
    if (!splash.launchStarted_)
        splash.StartLaunch();
}

void SplashWindow::StartLaunch()
{
    launchStarted_ = true;
    const auto run = [this] {
        LinuxSystem system(&link_);
        LaunchState state;
        exitCode_ = RunLaunchSequence(system, state) == LaunchEnd::kEmulatorStarted ? 0 : 1;
    };
    try {
        launch_ = std::thread([this, run] {
            run();
            // The main thread ends the process; until then it keeps answering.
            RunOnMainThread([this] { OnLaunchEnded(this); });
        });
    } catch (const std::system_error&) {
        run();  // no thread to be had: run it here
        OnLaunchEnded(this);
    }
}

void SplashWindow::OnLaunchEnded(void* window)
{
    auto& splash = *static_cast<SplashWindow*>(window);
    splash.hide();
    splash.ended_ = true;
}

// Before the launch the program just ends. During it, the launch is asked to
// stop and the window is hidden at once: the launch may be inside a read that
// a real drive retries for tens of seconds. Once the read returns, the launch
// removes its copies and ends the process. An open box keeps its window
// until it is answered.
void SplashWindow::OnClose(Fl_Widget*, void* window)
{
    auto& splash = *static_cast<SplashWindow*>(window);
    if (!splash.launchStarted_) {
        splash.hide();
        splash.ended_ = true;
        return;
    }
    splash.link_.RequestCancel();
    if (!splash.link_.ShowingMessage())
        splash.hide();
}

}  // namespace zolvan

#include "windows/splash_window.h"

#include "base/centring.h"
#include "base/texts.h"
#include "base/window_settings.h"
#include "windows/handles.h"
#include "windows/launch_thread.h"
#include "windows/resource_ids.h"
#include "windows/splash_picture.h"
#include "windows/status_font.h"
#include "windows/taskbar_progress.h"

namespace zolvan {

namespace {

constexpr wchar_t kWindowClass[] = L"ZolvanSplash";
constexpr UINT_PTR kLaunchTimerId = 1;

COLORREF ToColorRef(std::uint32_t rgb)
{
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The display's real density, so that twips keep their size in inches.
int PixelsPerInch()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

int TwipsToPixels(int twips, int dpi)
{
    return MulDiv(twips, dpi, kTwipsPerInch);
}

float PixelsToTwips(int pixels, int dpi)
{
    return static_cast<float>(pixels) * kTwipsPerInch / dpi;
}

RECT ToPixels(const TwipRect& r, int dpi)
{
    const int left = TwipsToPixels(r.left, dpi);
    const int top = TwipsToPixels(r.top, dpi);
    return {left, top, left + TwipsToPixels(r.width, dpi), top + TwipsToPixels(r.height, dpi)};
}

struct SplashState {
    SplashPicture picture;
    UniqueGdiObject<HFONT> labelFont;
    UniqueGdiObject<HBRUSH> labelBrush;
    UniqueGdiObject<HBRUSH> barBrush;
    RECT bar = {};
    std::wstring statusText;
    bool launchStarted = false;
    bool showingMessage = false;
    int thousandthsCopied = -1;  // below zero until the copy starts
    TaskbarProgress taskbar;
};

SplashState& State()
{
    static SplashState state;
    return state;
}

// The window's controls: the launch timer, then the status label.
bool OnCreate(HWND window)
{
    const int dpi = PixelsPerInch();
    auto& state = State();
    state.picture.Load(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)),
                       IDR_SPLASH_GIF);

    if (!SetTimer(window, kLaunchTimerId, kLaunchDelayMilliseconds, nullptr))
        return false;

    const TwipRect& r = kStatusLabelRect;
    HWND label = CreateWindowExW(0, L"STATIC", state.statusText.c_str(), WS_CHILD | WS_VISIBLE | SS_CENTER,
                                 TwipsToPixels(r.left, dpi), TwipsToPixels(r.top, dpi),
                                 TwipsToPixels(r.width, dpi), TwipsToPixels(r.height, dpi), window,
                                 nullptr, nullptr, nullptr);
    if (!label)
        return false;
    state.labelFont.reset(CreateStatusFont(dpi));
    state.labelBrush.reset(CreateSolidBrush(ToColorRef(kStatusBackColour)));
    state.barBrush.reset(CreateSolidBrush(ToColorRef(kStatusTextColour)));
    state.bar = ToPixels(kProgressBarRect, dpi);
    if (state.labelFont.get())
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(state.labelFont.get()), FALSE);
    return true;
}

// Moves the window to the centre of the primary screen before it is shown.
void Centre(HWND window)
{
    const int dpi = PixelsPerInch();
    RECT outer;
    if (!GetWindowRect(window, &outer))
        return;
    const auto origin = CentredOrigin(PixelsToTwips(GetSystemMetrics(SM_CXSCREEN), dpi),
                                      PixelsToTwips(GetSystemMetrics(SM_CYSCREEN), dpi),
                                      PixelsToTwips(outer.right - outer.left, dpi),
                                      PixelsToTwips(outer.bottom - outer.top, dpi));
    if (!origin)
        return;  // a screen beyond any real size: leave the window where it is
    SetWindowPos(window, nullptr, TwipsToPixels(origin->left, dpi), TwipsToPixels(origin->top, dpi),
                 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CopiedPixels(const SplashState& state)
{
    if (state.thousandthsCopied <= 0)
        return 0;
    return MulDiv(state.bar.right - state.bar.left, state.thousandthsCopied, 1000);
}

// The bar's track is the picture's own black; only the copied part is drawn.
void DrawProgressBar(HDC dc)
{
    const auto& state = State();
    if (CopiedPixels(state) == 0 || !state.barBrush.get())
        return;
    RECT done = state.bar;
    done.right = done.left + CopiedPixels(state);
    FillRect(dc, &done, state.barBrush.get());
}

void OnPaint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (dc) {
        State().picture.Draw(dc);
        DrawProgressBar(dc);
    }
    EndPaint(window, &paint);
}

LRESULT OnLabelColours(HDC dc)
{
    SetTextColor(dc, ToColorRef(kStatusTextColour));
    SetBkColor(dc, ToColorRef(kStatusBackColour));
    SetBkMode(dc, OPAQUE);
    return reinterpret_cast<LRESULT>(State().labelBrush.get());
}

void OnLaunchEnded(HWND window, int exitCode)
{
    // Hidden at once: the system may take a moment to take the window away.
    ShowWindow(window, SW_HIDE);
    ExitProcess(static_cast<UINT>(exitCode));
}

// The first tick starts the launch; it runs once per process.
void OnLaunchTick(HWND window)
{
    auto& state = State();
    if (state.launchStarted)
        return;
    state.launchStarted = true;
    if (!StartLaunchThread(window))
        OnLaunchEnded(window, RunLaunch(window));  // no thread to be had: run it here
}

// Before the launch the program just ends. During it, the launch is asked to
// stop and the window is hidden at once: the launch may be inside a read that
// a real drive retries for tens of seconds. Once the read returns, the launch
// removes its copies and ends the process. An open box keeps its window
// until it is answered.
void OnClose(HWND window)
{
    auto& state = State();
    if (!state.launchStarted) {
        DestroyWindow(window);
        return;
    }
    RequestCancel();
    if (!state.showingMessage)
        ShowWindow(window, SW_HIDE);
}

// Redrawn only when the bar grows by a pixel: a CD of small files reports
// progress far more often than that.
void OnProgress(HWND window, int thousandths)
{
    auto& state = State();
    const int before = CopiedPixels(state);
    state.thousandthsCopied = thousandths;
    if (CopiedPixels(state) == before)
        return;
    InvalidateRect(window, &state.bar, FALSE);
    state.taskbar.Show(thousandths);
}

void OnShowMessage(HWND window, const MessageRequest& request)
{
    // Style 0: one OK button, no icon.
    State().showingMessage = true;
    MessageBoxW(window, request.text.c_str(), request.caption.c_str(), MB_OK);
    State().showingMessage = false;
}

LRESULT CALLBACK SplashProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate(window) ? 0 : -1;
    case WM_PAINT:
        OnPaint(window);
        return 0;
    case WM_CTLCOLORSTATIC:
        return OnLabelColours(reinterpret_cast<HDC>(wParam));
    case WM_TIMER:
        if (wParam == kLaunchTimerId)
            OnLaunchTick(window);
        return 0;
    case WM_CLOSE:
        OnClose(window);
        return 0;
    case kStopTimerMessage:
        KillTimer(window, kLaunchTimerId);
        return 0;
    case kShowMessageMessage:
        OnShowMessage(window, *reinterpret_cast<const MessageRequest*>(lParam));
        return 0;
    case kProgressMessage:
        OnProgress(window, static_cast<int>(wParam));
        return 0;
    case kLaunchEndedMessage:
        OnLaunchEnded(window, static_cast<int>(wParam));
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    if (message == TaskbarProgress::ButtonCreatedMessage() && message != 0) {
        State().taskbar.Connect(window, State().thousandthsCopied);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

HWND CreateSplashWindow(HINSTANCE instance, Language language)
{
    State().statusText = StatusText(language);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = SplashProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_PROGRAM));
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32514));  // IDC_WAIT
    // Seen only where the picture does not reach, at densities above 96 dpi.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&windowClass))
        return nullptr;

    // WS_POPUP: no border, no title bar, no minimise or maximise box.
    // WS_SYSMENU keeps the taskbar button's Close for a user who gives up.
    const int dpi = PixelsPerInch();
    HWND window = CreateWindowExW(WS_EX_APPWINDOW, kWindowClass, kCaption, WS_POPUP | WS_SYSMENU,
                                  CW_USEDEFAULT, CW_USEDEFAULT,
                                  TwipsToPixels(kWindowWidthTwips, dpi),
                                  TwipsToPixels(kWindowHeightTwips, dpi), nullptr, nullptr,
                                  instance, nullptr);
    if (!window)
        return nullptr;
    Centre(window);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return window;
}

}  // namespace zolvan

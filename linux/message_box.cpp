#include "linux/message_box.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace zolvan {

namespace {

constexpr int kMargin = 16;
constexpr int kFontSize = 14;
constexpr int kWidestText = 480;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 28;

void CloseBox(Fl_Widget*, void* window)
{
    static_cast<Fl_Window*>(window)->hide();
}

}  // namespace

void ShowMessageBox(const std::string& utf8Text, const std::string& utf8Caption)
{
    fl_open_display();
    // The text's size when wrapped at kWidestText.
    fl_font(FL_HELVETICA, kFontSize);
    int textW = kWidestText;
    int textH = 0;
    fl_measure(utf8Text.c_str(), textW, textH, 0);
    // The label keeps a few pixels of its own inside the box.
    textW = std::max(textW, kButtonWidth) + 8;

    const int windowW = textW + 2 * kMargin;
    const int windowH = textH + kButtonHeight + 3 * kMargin;
    Fl_Window box(windowW, windowH, utf8Caption.c_str());
    Fl_Box text(kMargin, kMargin, textW, textH, utf8Text.c_str());
    text.labelfont(FL_HELVETICA);
    text.labelsize(kFontSize);
    text.align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    Fl_Return_Button ok((windowW - kButtonWidth) / 2, windowH - kMargin - kButtonHeight, kButtonWidth,
                        kButtonHeight, "OK");
    ok.callback(CloseBox, &box);
    box.end();
    box.callback(CloseBox, &box);
    box.set_modal();

    int screenX = 0, screenY = 0, screenW = 0, screenH = 0;
    Fl::screen_xywh(screenX, screenY, screenW, screenH, 0);
    box.position(screenX + (screenW - windowW) / 2, screenY + (screenH - windowH) / 2);
    box.show();
    while (box.shown())
        Fl::wait();
}

}  // namespace zolvan

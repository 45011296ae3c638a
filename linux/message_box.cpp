#include "linux/message_box.h"

#include <FL/Fl.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace zolvan {

namespace {

constexpr int kMargin = 16;
constexpr Fl_Font kFont = FL_HELVETICA;
constexpr int kFontSize = 14;
constexpr int kWidestText = 480;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 28;
constexpr int kTabColumns = 8;

bool ContinuesCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// A tab as spaces to the next column of eight, another control character as
// ^X, as FLTK's labels show them; the font would draw them as nothing.
std::string Printable(const std::string& paragraph)
{
    std::string shown;
    int column = 0;
    for (char c : paragraph) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            do
                shown += ' ';
            while (++column % kTabColumns != 0);
        } else if (byte < 0x20 || byte == 0x7F) {
            shown += '^';
            shown += static_cast<char>(byte ^ 0x40);
            column += 2;
        } else {
            shown += c;
            if (!ContinuesCharacter(c))
                ++column;
        }
    }
    return shown;
}

// In the current font.
int WidthOf(const std::string& text)
{
    return static_cast<int>(std::ceil(fl_width(text.data(), static_cast<int>(text.size()))));
}

// The paragraph's lines, each at most `widest` pixels wide: broken at spaces,
// and a word wider than a line between its characters. Spaces where a line
// breaks are dropped.
std::vector<std::string> Wrapped(const std::string& paragraph, int widest)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t at = 0; at < paragraph.size();) {
        const std::size_t wordStart = paragraph.find_first_not_of(' ', at);
        if (wordStart == std::string::npos)
            break;
        const std::size_t wordEnd = std::min(paragraph.find(' ', wordStart), paragraph.size());
        const std::string spaces = paragraph.substr(at, wordStart - at);
        const std::string word = paragraph.substr(wordStart, wordEnd - wordStart);
        at = wordEnd;
        if (WidthOf(line + spaces + word) <= widest) {
            line += spaces + word;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(std::move(line));
            line.clear();
            if (WidthOf(word) <= widest) {
                line = word;
                continue;
            }
        } else {
            line = spaces;  // the paragraph's indent
        }
        for (std::size_t c = 0; c < word.size();) {
            std::size_t next = c + 1;
            while (next < word.size() && ContinuesCharacter(word[next]))
                ++next;
            const std::string character = word.substr(c, next - c);
            if (!line.empty() && WidthOf(line + character) > widest) {
                lines.push_back(std::move(line));
                line.clear();
            }
            line += character;
            c = next;
        }
    }
    lines.push_back(std::move(line));
    return lines;
}

// The lines as they are, in the box's font: FLTK's label drawing would read
// '@' and '&' as markup.
class PlainText final : public Fl_Widget {
public:
    PlainText(int x, int y, int w, int h, std::vector<std::string> lines)
        : Fl_Widget(x, y, w, h), lines_(std::move(lines))
    {
    }

protected:
    void draw() override
    {
        fl_font(kFont, kFontSize);
        fl_color(labelcolor());
        int baseline = y() + fl_height() - fl_descent();
        for (const std::string& line : lines_) {
            fl_draw(line.data(), static_cast<int>(line.size()), x(), baseline);
            baseline += fl_height();
        }
    }

private:
    std::vector<std::string> lines_;
};

void CloseBox(Fl_Widget*, void* window)
{
    static_cast<Fl_Window*>(window)->hide();
}

}  // namespace

std::unique_ptr<Fl_Window> MakeMessageBox(const std::string& utf8Text, const std::string& utf8Caption)
{
    fl_open_display();
    fl_font(kFont, kFontSize);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at <= utf8Text.size();) {
        const std::size_t end = std::min(utf8Text.find('\n', at), utf8Text.size());
        for (std::string& line : Wrapped(Printable(utf8Text.substr(at, end - at)), kWidestText))
            lines.push_back(std::move(line));
        at = end + 1;
    }
    int textW = kButtonWidth;
    for (const std::string& line : lines)
        textW = std::max(textW, WidthOf(line));
    const int textH = static_cast<int>(lines.size()) * fl_height();

    const int windowW = textW + 2 * kMargin;
    const int windowH = textH + kButtonHeight + 3 * kMargin;
    auto box = std::make_unique<Fl_Window>(windowW, windowH);
    box->copy_label(utf8Caption.c_str());
    new PlainText(kMargin, kMargin, textW, textH, std::move(lines));
    auto* ok = new Fl_Return_Button((windowW - kButtonWidth) / 2, windowH - kMargin - kButtonHeight, kButtonWidth,
                                    kButtonHeight, "OK");
    ok->callback(CloseBox, box.get());
    box->end();
    box->callback(CloseBox, box.get());
    box->set_modal();
    return box;
}

void ShowMessageBox(const std::string& utf8Text, const std::string& utf8Caption)
{
    const std::unique_ptr<Fl_Window> box = MakeMessageBox(utf8Text, utf8Caption);
    int screenX = 0, screenY = 0, screenW = 0, screenH = 0;
    Fl::screen_xywh(screenX, screenY, screenW, screenH, 0);
    box->position(screenX + (screenW - box->w()) / 2, screenY + (screenH - box->h()) / 2);
    box->show();
    while (box->shown())
        Fl::wait();
}

}  // namespace zolvan

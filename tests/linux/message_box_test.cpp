// The message box as FLTK lays it out and draws it, on a virtual display of
// the test's own: whatever a message holds, all of it shows, inside the box.
#include "linux/message_box.h"

#include <FL/Fl.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>
// Xlib's, which FLTK's surface includes; GoogleTest has names of its own so.
#undef Bool
#undef None

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "linux/descriptor.h"

extern char** environ;

namespace zolvan {
namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// The box's text: FLTK's sans-serif at 14 pixels.
constexpr Fl_Font kTextFont = FL_HELVETICA;
constexpr int kTextSize = 14;

// An Xvfb of the test program's own, named in DISPLAY for FLTK to open;
// ended with the program.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        const UniqueFd numberIn(ends[0]);
        UniqueFd numberOut(ends[1]);
        const std::string fd = std::to_string(numberOut.get());
        const std::string screen = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
        const char* const argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                                    "-nolisten", "tcp", nullptr};
        posix_spawn_file_actions_t quiet;
        if (posix_spawn_file_actions_init(&quiet) != 0)
            return;
        const bool spawned =
            posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
            posix_spawnp(&server_, "Xvfb", &quiet, nullptr, const_cast<char* const*>(argv), environ) == 0;
        posix_spawn_file_actions_destroy(&quiet);
        if (!spawned) {
            server_ = -1;
            return;
        }
        // The server writes its number once it listens; an end without it
        // is a server that did not start.
        numberOut.reset();
        std::string number;
        char c = 0;
        for (;;) {
            const ssize_t got = read(numberIn.get(), &c, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got != 1 || c == '\n')
                break;
            number += c;
        }
        ready_ = !number.empty() && setenv("DISPLAY", (":" + number).c_str(), 1) == 0;
    }
    ~VirtualDisplay()
    {
        if (server_ > 0 && kill(server_, SIGTERM) == 0)
            waitpid(server_, nullptr, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ready() const { return ready_; }

private:
    pid_t server_ = -1;
    bool ready_ = false;
};

// What was drawn, as dark pixels: text on a light background.
class Drawing {
public:
    // Draws through `paint`, into a surface that is the current one.
    template <typename Paint>
    Drawing(int width, int height, Paint paint) : width_(width), height_(height)
    {
        Fl_Image_Surface surface(width, height);
        surface.set_current();
        paint(surface);
        const std::unique_ptr<Fl_RGB_Image> image(surface.image());
        Fl_Display_Device::display_device()->set_current();
        const auto* pixels = reinterpret_cast<const unsigned char*>(image->data()[0]);
        const int depth = image->d();
        const int rowBytes = image->ld() ? image->ld() : width * depth;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned char* pixel = pixels + y * rowBytes + x * depth;
                dark_.push_back(pixel[0] + pixel[1] + pixel[2] < 3 * 128);
            }
    }

    // The width of each line of dark pixels above `bottom`, from its first
    // dark column to its last: lines are bands of rows parted by empty rows.
    std::vector<int> LineWidths(int bottom) const
    {
        std::vector<int> widths;
        int left = width_;
        int right = -1;
        for (int y = 0; y < std::min(bottom, height_); ++y) {
            bool inked = false;
            for (int x = 0; x < width_; ++x)
                if (dark_[y * width_ + x]) {
                    inked = true;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            if (!inked && right >= 0) {
                widths.push_back(right - left + 1);
                left = width_;
                right = -1;
            }
        }
        if (right >= 0)
            widths.push_back(right - left + 1);
        return widths;
    }

private:
    int width_;
    int height_;
    std::vector<bool> dark_;
};

// The box as it would show. FLTK draws a window only while it is visible.
Drawing DrawnBox(Fl_Window& box)
{
    return Drawing(box.w(), box.h(), [&box](Fl_Image_Surface& surface) {
        box.set_visible();
        box.clear_damage(FL_DAMAGE_ALL);
        surface.draw(&box);
        box.clear_visible();
    });
}

// `line` drawn as it is, in the box's font and colours, on one line of its own.
int PlainWidth(const std::string& line)
{
    if (line.empty())
        return 0;
    fl_font(kTextFont, kTextSize);
    const int width = static_cast<int>(std::ceil(fl_width(line.c_str()))) + 2 * kTextSize;
    const int height = 2 * fl_height();
    const Drawing drawing(width, height, [&](Fl_Image_Surface&) {
        fl_color(FL_BACKGROUND_COLOR);
        fl_rectf(0, 0, width, height);
        fl_color(FL_FOREGROUND_COLOR);
        fl_font(kTextFont, kTextSize);
        fl_draw(line.data(), static_cast<int>(line.size()), kTextSize, height - fl_height() / 2 - fl_descent());
    });
    const std::vector<int> widths = drawing.LineWidths(height);
    return widths.empty() ? 0 : widths.front();
}

const Fl_Widget* OkButton(const Fl_Window& box)
{
    for (int i = 0; i < box.children(); ++i)
        if (box.child(i)->label() && std::string(box.child(i)->label()) == "OK")
            return box.child(i);
    return nullptr;
}

class MessageBoxShows : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static VirtualDisplay display;
        displayReady_ = display.ready();
    }
    void SetUp() override { ASSERT_TRUE(displayReady_) << "no Xvfb"; }

    static bool displayReady_;
};

bool MessageBoxShows::displayReady_ = false;

std::string Repeated(const std::string& part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

// Each text with its lines as they must read; a line wider than the box
// may break, at a space or inside a word, but loses nothing.
TEST_F(MessageBoxShows, EveryTextWholeInsideTheBox)
{
    const std::string longPath = "/home/jo/" + Repeated("zolvan-zazo/", 60) + "ZOLVAN.INI";
    const std::string longWord = Repeated("\xD0\x96", 150);  // Ж, two bytes each
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> lines;  // as read, tabs as spaces; none: the text's own
    } cases[] = {
        {"an_at_in_a_path", "Zolvan Zazo cannot write in /home/jo@corp.example.", {}},
        {"two_ats", "jo@@corp", {}},
        {"an_at_at_the_end", "write to jo@", {}},
        {"an_at_at_the_start", "@corp", {}},
        {"a_symbol_look_alike", "@C1 and @-> are text", {}},
        {"an_at_after_a_line_break", "first line\n@second line", {"first line", "@second line"}},
        {"ampersands", "Fish & Chips &Co &&", {}},
        {"a_control_character", "a\x1B" "b", {"a^[b"}},
        {"tabs", "Path:\tC:/Games\tend", {"Path:   C:/Games        end"}},
        {"utf8", "Chargement termin\xC3\xA9, ferm\xC3\xA9 \xE2\x80\x94 \xD0\x96\xD1\x91\xD0\xBB\xD1\x82\xD1\x8B\xD0\xB9", {}},
        {"empty", "", {}},
        {"a_long_path_without_space", "Zolvan Zazo cannot write in its folder " + longPath, {}},
        {"a_long_word_of_two_byte_letters", longWord, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Fl_Window> box = MakeMessageBox(c.text, "Zolvan Zazo");
        EXPECT_LE(box->w(), kScreenWidth);
        EXPECT_LE(box->h(), kScreenHeight);
        const Fl_Widget* ok = OkButton(*box);
        ASSERT_NE(ok, nullptr);

        const std::vector<std::string> lines = c.lines.empty() ? std::vector<std::string>{c.text} : c.lines;
        int expected = 0;
        for (const std::string& line : lines)
            expected += PlainWidth(line);
        const std::vector<int> shown = DrawnBox(*box).LineWidths(ok->y());
        int total = 0;
        for (int width : shown)
            total += width;
        // A pixel either way at each end of a line's ink, which the glyphs'
        // places in the line may round; where a line breaks, a space and
        // the sides of the letters about it.
        const int edges = 2 * static_cast<int>(shown.size());
        const int breaks = std::max(static_cast<int>(shown.size() - lines.size()), 0);
        EXPECT_GE(total, expected - edges - 6 * breaks) << shown.size() << " lines";
        EXPECT_LE(total, expected + edges) << shown.size() << " lines";
    }
}

}  // namespace
}  // namespace zolvan

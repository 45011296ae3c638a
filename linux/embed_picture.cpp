// Build step: decodes the splash picture with FLTK's own GIF reader, which
// takes only a file in FLTK 1.3, and writes its pixels as C++ source, so that
// the program carries the picture and decodes nothing when it starts.
//   embed_picture splash.gif splash_pixels.cpp
#include <FL/Fl_GIF_Image.H>
#include <FL/Fl_RGB_Image.H>

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: embed_picture PICTURE.gif OUTPUT.cpp\n");
        return 2;
    }
    Fl_GIF_Image gif(argv[1]);
    if (gif.fail() || gif.w() <= 0 || gif.h() <= 0) {
        std::fprintf(stderr, "embed_picture: %s is no GIF picture FLTK can read\n", argv[1]);
        return 1;
    }
    // Black behind any transparent pixel, as the window's own background.
    Fl_RGB_Image pixels(&gif, FL_BLACK);
    const int depth = pixels.d();
    if (depth != 3 && depth != 4) {
        std::fprintf(stderr, "embed_picture: unexpected depth %d\n", depth);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << "// Made by embed_picture from " << argv[1] << "; not to be edited.\n"
        << "#include \"linux/splash_pixels.h\"\n\nnamespace zolvan {\n\n"
        << "const int kSplashWidth = " << pixels.w() << ";\n"
        << "const int kSplashHeight = " << pixels.h() << ";\n"
        << "const unsigned char kSplashRgb[] = {";
    const auto* data = reinterpret_cast<const unsigned char*>(pixels.data()[0]);
    const int count = pixels.w() * pixels.h();
    for (int i = 0; i < count; ++i) {
        out << (i % 8 == 0 ? "\n    " : " ");
        for (int channel = 0; channel < 3; ++channel)
            out << static_cast<int>(data[i * depth + channel]) << ",";
    }
    out << "\n};\n\n}  // namespace zolvan\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "embed_picture: cannot write %s\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}

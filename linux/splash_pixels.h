// The splash picture (resources/splash.gif), decoded at build time
// (linux/embed_picture.cpp): kSplashWidth * kSplashHeight pixels of three
// bytes each, red, green and blue, row by row from the top.
#pragma once

namespace zolvan {

extern const int kSplashWidth;
extern const int kSplashHeight;
extern const unsigned char kSplashRgb[];

}  // namespace zolvan

// The status label's font, made for the display's density. The splash
// window draws its label in it, and the scenarios measure each language's
// status text with it (tests/wine/label_fit.cpp).
#pragma once

#include <windows.h>

namespace zolvan {

// Null when the system cannot make it; the label then keeps the system's.
HFONT CreateStatusFont(int pixelsPerInch);

}  // namespace zolvan

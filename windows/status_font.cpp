/*
 * Builds the status label's font from its size in hundredths of a point, scaled to the display's
 * pixels per inch.
 */
#include "windows/status_font.h"

#include "base/window_settings.h"

namespace zolvan {

HFONT CreateStatusFont(int pixelsPerInch)
{
    const LabelFont& f = kStatusLabelFont;
    // The negative height asks for the character height, not the cell's: 900 hundredths at 96 dpi
    // gives 900 × 96 / 7200 = -12 pixels.
    return CreateFontW(-MulDiv(f.hundredthsOfPoint, pixelsPerInch, 72 * 100), 0, 0, 0, f.weight, FALSE, FALSE,
                       FALSE, f.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, f.face);
}

}  // namespace zolvan

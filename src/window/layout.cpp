#include "window/layout.h"

namespace ui::layout {

int ToPixels(int twips, int dpi) { return MulDiv(twips, dpi, kTwipsPerInch); }

RECT ToPixels(const Twips& place, int dpi) {
    const int left = ToPixels(place.left, dpi);
    const int top = ToPixels(place.top, dpi);
    return {left, top, left + ToPixels(place.width, dpi), top + ToPixels(place.height, dpi)};
}

}  // namespace ui::layout

#include "win32/screen.h"

namespace win32 {

int ScreenDpi() {
    WindowDc screen(nullptr);
    return GetDeviceCaps(screen.get(), LOGPIXELSY);
}

UniqueFont CreateUserInterfaceFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return {};
    return UniqueFont(CreateFontIndirectW(&metrics.lfMessageFont));
}

}  // namespace win32

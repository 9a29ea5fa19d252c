// The icons a scan stores and shows keep their colours at every display
// depth. At 16 bits per pixel they once all came out black: the icon box's
// bitmap was handed to the image list while still selected into its DC.
// scripts/test runs this on its display, which programs under Wine see at 32
// bits per pixel, and run_at_depth.sh on a display of 16 bits.
#include <windows.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "hostile/icon_files.h"
#include "support/class_root_fixture.h"
#include "support/window_fixture.h"

namespace {

constexpr std::uint32_t kIconColour = 0xFF2080C0;  // as stored: alpha, red, green, blue
constexpr COLORREF kShownColour = RGB(0x20, 0x80, 0xC0);

bool Near(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 16 && std::abs(GetGValue(a) - GetGValue(b)) <= 16 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 16;
}

// The share of a picture's pixels that show the icon's colour.
double ShareOfIconColour(HBITMAP picture, SIZE size) {
    win32::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    win32::SelectedObject selected(dc.get(), picture);
    int matching = 0;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            if (Near(GetPixel(dc.get(), x, y), kShownColour)) ++matching;
    return static_cast<double>(matching) / (size.cx * size.cy);
}

int DisplayDepth() {
    const HDC screen = GetDC(nullptr);
    const int depth = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    return depth;
}

TEST(ColourDepth, StoredAndShownIconsKeepTheirColours) {
    if (const char* expected = std::getenv("BRISVANE_EXPECT_DEPTH")) {
        ASSERT_EQ(DisplayDepth(), std::atoi(expected)) << "the display does not have the depth asked for";
    }
    icon_files::TemporaryFolder folder;
    ClassRootFixture root;
    root.AddExtension(L".blue", L"bluefile", L"Blue type");
    root.SetDefault(L"bluefile\\DefaultIcon", folder.Write(L"blue.ico", icon_files::GoodIcon(32, kIconColour)) + L",0");
    WindowFixture window;
    window.ChooseScan();
    ASSERT_EQ(WindowFixture::RowCount(window.FileList()), 1);

    ui::MainWindow& main = window.window();
    const win32::UniqueBitmap small = main.smallImages().PictureOf(L"#blue#");
    const win32::UniqueBitmap large = main.largeImages().PictureOf(L"#blue#");
    ASSERT_TRUE(small && large);
    const double smallShare = ShareOfIconColour(small.get(), main.smallIconPicture().Size());
    const double largeShare = ShareOfIconColour(large.get(), main.largeIconPicture().Size());
    window.ClickRow(0);
    const win32::UniqueBitmap shown = main.largeIconPicture().Picture();
    const double shownShare = ShareOfIconColour(shown.get(), main.largeIconPicture().Size());
    std::printf(
        "[ figures  ] %d bits per pixel: icon colour in %.0f%% of the small image, %.0f%% of the large, "
        "%.0f%% of the ICON box\n",
        DisplayDepth(), 100 * smallShare, 100 * largeShare, 100 * shownShare);
    // The icon fills most of each picture; black pictures have none of its colour.
    EXPECT_GT(smallShare, 0.3);
    EXPECT_GT(largeShare, 0.3);
    EXPECT_GT(shownShare, 0.3);
}

}  // namespace

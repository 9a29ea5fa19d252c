// Malformed icon files named by DefaultIcon: the scan runs to its end, the
// rows keep their type names, only the bad icons are missing, and a good
// icon file is still shown. Nothing in the working folder steers the shell.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "hostile/icon_files.h"
#include "scan/icon_file_check.h"
#include "scan/working_folder.h"
#include "support/class_root_fixture.h"
#include "support/window_fixture.h"
#include "window/texts.h"

namespace {

constexpr COLORREF kGoodIconColour = RGB(0x20, 0x80, 0xC0);

// How many pixels of the picture stored under the key have the colour.
int PixelsOfColour(const win32::KeyedImageList& images, const std::wstring& key, COLORREF colour) {
    const win32::UniqueBitmap picture = images.PictureOf(key);
    if (!picture) return -1;
    win32::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    win32::SelectedObject selected(dc.get(), picture.get());
    BITMAP size{};
    GetObjectW(picture.get(), sizeof size, &size);
    int count = 0;
    for (int y = 0; y < size.bmHeight; ++y)
        for (int x = 0; x < size.bmWidth; ++x)
            if (GetPixel(dc.get(), x, y) == colour) ++count;
    return count;
}

// Puts the working folder back as it was.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::wstring& path) {
        wchar_t before[MAX_PATH + 1]{};
        GetCurrentDirectoryW(MAX_PATH, before);
        before_ = before;
        SetCurrentDirectoryW(path.c_str());
    }
    ~WorkingFolder() { SetCurrentDirectoryW(before_.c_str()); }

private:
    std::wstring before_;
};

TEST(IconFileCheck, PassesGoodIconsAndStopsEachMalformedOne) {
    icon_files::TemporaryFolder folder;
    for (int side : {16, 32, 48, 256}) {
        SCOPED_TRACE(side);
        EXPECT_TRUE(scan::IconFileIsSafe(folder.Write(L"good.ico", icon_files::GoodIcon(side, 0xFF2080C0))));
    }
    for (const auto& malformed : icon_files::MalformedIcons()) {
        SCOPED_TRACE(malformed.what);
        EXPECT_FALSE(scan::IconFileIsSafe(folder.Write(L"bad.ico", malformed.bytes)));
    }
    // Neither an icon file nor an executable: the loader reads nothing of it.
    EXPECT_TRUE(scan::IconFileIsSafe(folder.Write(L"notes.txt", "just some text")));
    EXPECT_TRUE(scan::IconFileIsSafe(folder.path() + L"\\missing.ico"));
}

TEST(MalformedIconFiles, CostOnlyTheirOwnRowsIcon) {
    icon_files::TemporaryFolder folder;
    ClassRootFixture root;
    const auto malformed = icon_files::MalformedIcons();
    for (std::size_t n = 0; n < malformed.size(); ++n) {
        const std::wstring number = std::to_wstring(n + 1);
        root.AddExtension(L".bad" + number, L"bad" + number + L"file", L"Bad type " + number);
        root.SetDefault(L"bad" + number + L"file\\DefaultIcon",
                        folder.Write(L"bad" + number + L".ico", malformed[n].bytes) + L",0");
    }
    root.AddExtension(L".good", L"goodfile", L"Good type");
    root.SetDefault(L"goodfile\\DefaultIcon", folder.Write(L"good.ico", icon_files::GoodIcon(32, 0xFF2080C0)) + L",0");
    // "%1": the icon is in the file asked about, which the shell then looks
    // for in the working folder.
    root.AddExtension(L".pct2", L"pct2file", L"Picture type");
    root.SetDefault(L"pct2file\\DefaultIcon", L"%1");
    folder.Write(L".pct2", malformed[0].bytes);
    const WorkingFolder inFolder(folder.path());

    WindowFixture window;
    window.ChooseScan();

    const HWND list = window.FileList();
    const int rows = static_cast<int>(malformed.size()) + 2;
    ASSERT_EQ(WindowFixture::RowCount(list), rows);
    EXPECT_EQ(window.StatusPanel(2), ui::text::FinishedText(rows));
    for (int row = 0; row < rows; ++row) {
        const std::wstring extension = WindowFixture::Cell(list, row, 0);
        SCOPED_TRACE(std::string(extension.begin(), extension.end()));
        if (extension.starts_with(L"bad")) {
            EXPECT_EQ(WindowFixture::Cell(list, row, 1), L"Bad type " + extension.substr(3));
        }
    }
    EXPECT_GT(PixelsOfColour(window.window().largeImages(), L"#good#", kGoodIconColour), 0);
    EXPECT_EQ(PixelsOfColour(window.window().largeImages(), L"#bad1#", kGoodIconColour), 0);
}

// The program leaves the folder it was started from at once, for one that
// only an administrator can change, so that a file placed where the user
// works can never be what the shell reads.
TEST(WorkingFolder, IsTheSystemFolderOnceTheProgramHasStarted) {
    icon_files::TemporaryFolder folder;
    const WorkingFolder inFolder(folder.path());
    ASSERT_TRUE(scan::LeaveUserWorkingFolder());
    wchar_t now[MAX_PATH + 1]{};
    wchar_t system[MAX_PATH + 1]{};
    GetCurrentDirectoryW(MAX_PATH, now);
    GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_EQ(lstrcmpiW(now, system), 0);
}

}  // namespace

/*
 * Finds rows and empty space in the file list, sends it posted mouse and key input, and replaces
 * the access list of fixture keys. Posted input is only queued, so each sender pumps messages
 * before it returns and the caller can read the pane at once. DenyReading and AllowEverything
 * share SetSecurity and differ only in the descriptor text.
 */
#include "details_fixture.h"

#include <commctrl.h>
#include <sddl.h>

#include <stdexcept>

#include "win32/controls.h"

namespace {

void SetSecurity(HKEY root, const std::wstring& path, const wchar_t* sddl) {
    HKEY key = nullptr;
    // Asking for WRITE_DAC alone lets this open succeed on a key that already refuses reading.
    if (RegOpenKeyExW(root, path.c_str(), 0, WRITE_DAC, &key) != ERROR_SUCCESS)
        throw std::runtime_error("cannot open a fixture key to change its security");
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr)) {
        RegCloseKey(key);
        throw std::runtime_error("bad security descriptor");
    }
    const LONG status = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) throw std::runtime_error("cannot set a fixture key's security");
}

}  // namespace

int DetailsFixture::RowOf(const std::wstring& extension) const {
    const std::vector<std::wstring> texts = WindowFixture::ColumnTexts(window.FileList(), 0);
    for (std::size_t row = 0; row < texts.size(); ++row)
        if (texts[row] == extension) return static_cast<int>(row);
    return -1;
}

POINT DetailsFixture::EmptySpot() const {
    RECT client;
    GetClientRect(window.FileList(), &client);
    // A list of 300 by 200 pixels gives (100, 196), which is empty only while the rows end above
    // it.
    return {client.right / 3, client.bottom - 4};
}

void DetailsFixture::ClickEmptySpace() {
    const POINT spot = EmptySpot();
    const LPARAM at = MAKELPARAM(spot.x, spot.y);
    PostMessageW(window.FileList(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window.FileList(), WM_LBUTTONUP, 0, at);
    WindowFixture::Pump();
}

void DetailsFixture::PressKey(WORD virtualKey) {
    const UINT scanCode = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    PostMessageW(window.FileList(), WM_KEYDOWN, virtualKey, MAKELPARAM(1, scanCode));
    PostMessageW(window.FileList(), WM_KEYUP, virtualKey, MAKELPARAM(1, scanCode | KF_UP | KF_REPEAT));
    WindowFixture::Pump();
}

// The deny entry stands first because entries are checked in order; the allow entry still leaves
// everyone the right to replace the list later.
void DenyReading(HKEY root, const std::wstring& path) { SetSecurity(root, path, L"D:(D;;0x1;;;WD)(A;;KA;;;WD)"); }

void AllowEverything(HKEY root, const std::wstring& path) { SetSecurity(root, path, L"D:(A;;KA;;;WD)"); }

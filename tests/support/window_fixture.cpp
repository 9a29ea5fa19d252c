#include "support/window_fixture.h"

#include <commctrl.h>

#include <stdexcept>

#include "win32/controls.h"
#include "win32/message_pump.h"

WindowFixture::WindowFixture() : window_(std::make_unique<ui::MainWindow>()) {
    if (!window_->Create(GetModuleHandleW(nullptr), false)) throw std::runtime_error("cannot create the window");
    window_->Show(SW_SHOW);
    Pump();
}

WindowFixture::~WindowFixture() {
    window_.reset();
    Pump();
}

void WindowFixture::ChooseScan() { SendMessageW(hwnd(), WM_COMMAND, control_id::kScanCommand, 0); }

void WindowFixture::Pump() {
    win32::PumpOptions options;
    options.keepQuit = false;
    win32::PumpWaitingMessages(options);
}

std::wstring WindowFixture::Text(int id) const { return win32::WindowText(Control(id)); }

std::wstring WindowFixture::StatusPanel(int panel) const {
    return win32::StatusBar(Control(control_id::kStatusBar)).PanelText(panel);
}

int WindowFixture::Progress() const { return win32::ProgressBar(Control(control_id::kProgressBar)).Value(); }

bool WindowFixture::ScanCommandEnabled() const {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE;
    GetMenuItemInfoW(GetMenu(hwnd()), control_id::kScanCommand, FALSE, &info);
    return (info.fState & MFS_DISABLED) == 0;
}

int WindowFixture::RowCount(HWND list) { return win32::ListView(list).RowCount(); }

std::wstring WindowFixture::Cell(HWND list, int row, int column) { return win32::ListView(list).RowText(row, column); }

std::vector<std::wstring> WindowFixture::ColumnTexts(HWND list, int column) {
    std::vector<std::wstring> texts;
    const int count = RowCount(list);
    for (int row = 0; row < count; ++row) texts.push_back(Cell(list, row, column));
    return texts;
}

std::vector<std::wstring> WindowFixture::Headers(HWND list) {
    win32::ListView view(list);
    std::vector<std::wstring> headers;
    for (int column = 0; column < view.ColumnCount(); ++column) headers.push_back(view.ColumnText(column));
    return headers;
}

int WindowFixture::SelectedRow(HWND list) { return win32::ListView(list).SelectedRow(); }

RECT WindowFixture::RowRect(HWND list, int row) {
    RECT rect{};
    rect.left = LVIR_LABEL;
    SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

void WindowFixture::ClickRow(int row, bool rightButton) {
    const HWND list = FileList();
    ListView_EnsureVisible(list, row, FALSE);
    const RECT rect = RowRect(list, row);
    const LPARAM at = MAKELPARAM(rect.left + 4, (rect.top + rect.bottom) / 2);
    PostMessageW(list, rightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, rightButton ? MK_RBUTTON : MK_LBUTTON, at);
    PostMessageW(list, rightButton ? WM_RBUTTONUP : WM_LBUTTONUP, 0, at);
    Pump();
}

void WindowFixture::ClickFileListHeader(int column) {
    const HWND list = FileList();
    NMLISTVIEW click{};
    click.hdr.hwndFrom = list;
    click.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
    click.hdr.code = LVN_COLUMNCLICK;
    click.iItem = -1;
    click.iSubItem = column;
    SendMessageW(GetParent(list), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
}

void WindowFixture::RealClick(HWND target, POINT clientPoint, bool rightButton) {
    ClientToScreen(target, &clientPoint);
    SetCursorPos(clientPoint.x, clientPoint.y);
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = rightButton ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = rightButton ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
    // Give the input a moment to reach the queue, then handle it.
    for (int round = 0; round < 10; ++round) {
        Sleep(20);
        Pump();
    }
}

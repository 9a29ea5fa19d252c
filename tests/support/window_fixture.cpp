/*
 * Drives a real main window on the test's own thread, so posted messages and injected input take
 * effect only once that thread pumps. Methods that post messages or inject input therefore end by
 * pumping, with short sleeps where the input comes from SendInput; those that use SendMessage need
 * no pump. Context menus run a modal loop inside the pump, so their answer is armed beforehand and
 * given by a timer. That answer's state is shared by all fixtures, not kept per window.
 */
#include "support/window_fixture.h"

#include <commctrl.h>

#include <stdexcept>

#include "win32/controls.h"
#include "win32/message_pump.h"

// A failed creation throws, so a constructed fixture has a window. The pump lets the messages
// caused by showing it be handled before the test begins.
WindowFixture::WindowFixture() : window_(std::make_unique<ui::MainWindow>()) {
    if (!window_->Create(GetModuleHandleW(nullptr), false)) throw std::runtime_error("cannot create the window");
    window_->Show(SW_SHOW);
    Pump();
}

// The window is destroyed first and the queue drained afterwards, so messages left by its
// destruction do not reach the next test.
WindowFixture::~WindowFixture() {
    window_.reset();
    Pump();
}

void WindowFixture::ChooseScan() { SendMessageW(hwnd(), WM_COMMAND, control_id::kScanCommand, 0); }

bool WindowFixture::WaitForOpeners() {
    // Each round waits up to 20 ms, so 1000 rounds wait 20 s at most; a new message ends a wait
    // early. The question is asked again after the loop, so a fill finished in the last round
    // still counts.
    for (int round = 0; round < 1000 && !window_->OpenersFilled(); ++round) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        PumpAsProgram();
    }
    return window_->OpenersFilled();
}

void WindowFixture::Pump() {
    win32::PumpOptions options;
    options.keepQuit = false;
    win32::PumpWaitingMessages(options);
}

// Starts from the window's own pump options and changes only keepQuit, to the value Pump uses.
void WindowFixture::PumpAsProgram() {
    win32::PumpOptions options = window_->ProgramPumpOptions();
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
    // FALSE makes this a lookup by command identifier instead of position, which also searches the
    // submenus.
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
    // The message reads the wanted part of the row from rect.left, then overwrites the whole
    // rectangle with the result in the list's client coordinates.
    rect.left = LVIR_LABEL;
    SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

namespace {

// The menu answer waiting for the next context menu: the item to choose,
// and how many more ticks to wait for the menu to open.
int menuItemToChoose = 0;
// Above zero while an answer is armed; AnswerNextMenu and CloseNextMenuUnlessAnswered both rely on
// that.
int menuTicksLeft = 0;
std::vector<std::wstring> lastMenuItems;  // the captions of the last menu answered

// Releases each key before pressing the next, unlike PressKeys, which holds them together.
void SendKeys(const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        INPUT up = down;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(down);
        inputs.push_back(up);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Runs inside the menu's own modal loop, which hands out timer messages.
void CALLBACK AnswerMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND menu = FindWindowW(L"#32768", nullptr);
    // With no visible menu yet, each tick uses up one count and waits for the next. The answer
    // ends when a menu shows or the count reaches 0, and the timer is stopped in both cases. After
    // a timeout lastMenuItems keeps the captions of the earlier menu.
    if (!(menu && IsWindowVisible(menu)) && --menuTicksLeft > 0) return;
    KillTimer(nullptr, timer);
    menuTicksLeft = 0;
    if (!menu || !IsWindowVisible(menu)) return;
    lastMenuItems.clear();
    constexpr UINT kGetMenuHandle = 0x01E1;  // MN_GETHMENU
    if (const auto items = reinterpret_cast<HMENU>(SendMessageW(menu, kGetMenuHandle, 0, 0)))
        for (int index = 0; index < GetMenuItemCount(items); ++index) {
            // A separator has no text, so it takes a place in the list with an empty caption,
            // although the arrow keys step over it.
            wchar_t caption[256]{};
            GetMenuStringW(items, static_cast<UINT>(index), caption, 256, MF_BYPOSITION);
            lastMenuItems.push_back(caption);
        }
    if (menuItemToChoose == 0) {
        EndMenu();
        return;
    }
    // The first Down highlights the first item, so item 3 takes three Downs and then Enter.
    std::vector<WORD> keys(static_cast<std::size_t>(menuItemToChoose), VK_DOWN);
    keys.push_back(VK_RETURN);
    SendKeys(keys);
}

}  // namespace

std::vector<std::wstring> WindowFixture::LastMenuItems() { return lastMenuItems; }

void WindowFixture::AnswerNextMenu(int item) {
    menuItemToChoose = item;
    // Arming again while an answer is pending replaces the item and restarts the count but keeps
    // the running timer. The test for 0 has to come before the count is set. At 25 ms a tick, 40
    // ticks give the menu about a second to open.
    if (menuTicksLeft == 0) SetTimer(nullptr, 0, 25, AnswerMenu);
    menuTicksLeft = 40;
}

namespace {
// A right click that a test did not arm an answer for closes its menu.
void CloseNextMenuUnlessAnswered() {
    if (menuTicksLeft == 0) WindowFixture::AnswerNextMenu(0);
}
}  // namespace

void WindowFixture::ClickRow(int row, bool rightButton) {
    // This must come before the pump: a menu opened there keeps its modal loop running until it is
    // answered or closed.
    if (rightButton) CloseNextMenuUnlessAnswered();
    const HWND list = FileList();
    // Scrolling moves the rows, so the row is brought into view before its rectangle is read.
    ListView_EnsureVisible(list, row, FALSE);
    const RECT rect = RowRect(list, row);
    // The point lies just inside the label at half the row's height: a row from 40 to 58 is
    // clicked at y 49.
    const LPARAM at = MAKELPARAM(rect.left + 4, (rect.top + rect.bottom) / 2);
    // Press and release are both queued before either is handled, so a list that looks for the
    // release while handling the press finds it.
    PostMessageW(list, rightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, rightButton ? MK_RBUTTON : MK_LBUTTON, at);
    PostMessageW(list, rightButton ? WM_RBUTTONUP : WM_LBUTTONUP, 0, at);
    Pump();
}

std::wstring WindowFixture::ClipboardText() {
    std::wstring text;
    // The marker tells a clipboard that could not be opened from one without Unicode text, which
    // gives an empty string.
    if (!OpenClipboard(nullptr)) return L"<clipboard busy>";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = units;
            // The handle belongs to the clipboard, so it is unlocked but not freed; the text was
            // copied before that.
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void WindowFixture::DoubleClickRow(int row) {
    const HWND list = FileList();
    ListView_EnsureVisible(list, row, FALSE);
    const RECT rect = RowRect(list, row);
    const LPARAM at = MAKELPARAM(rect.left + 4, (rect.top + rect.bottom) / 2);
    // Windows reports the second press of a double-click as WM_LBUTTONDBLCLK in place of another
    // button-down message, hence this order.
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        PostMessageW(list, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
    Pump();
}

void WindowFixture::ClickFileListHeader(int column) {
    const HWND list = FileList();
    NMLISTVIEW click{};
    click.hdr.hwndFrom = list;
    click.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
    click.hdr.code = LVN_COLUMNCLICK;
    // A column click concerns no row, so the item is -1 and the column goes in iSubItem.
    click.iItem = -1;
    click.iSubItem = column;
    SendMessageW(GetParent(list), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
}

void WindowFixture::RealClick(HWND target, POINT clientPoint, bool rightButton) {
    if (rightButton) CloseNextMenuUnlessAnswered();
    ClientToScreen(target, &clientPoint);
    // The button events carry no position and act where the cursor is, so the target must be
    // uncovered at this point.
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

void WindowFixture::PressKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        inputs.push_back(down);
    }
    // For {VK_CONTROL, 'C'} the events are Ctrl down, C down, C up, Ctrl up, so Ctrl is still held
    // while C is pressed.
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        INPUT up{};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *key;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(up);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    SettleAsProgram();
}

void WindowFixture::TypeText(const std::wstring& text) {
    std::vector<INPUT> inputs;
    for (wchar_t character : text) {
        // KEYEVENTF_UNICODE sends the UTF-16 unit itself in wScan, so the result does not depend
        // on the keyboard layout. A character made of two units goes out as two presses.
        for (DWORD flags : {DWORD{KEYEVENTF_UNICODE}, DWORD{KEYEVENTF_UNICODE | KEYEVENTF_KEYUP}}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = character;
            input.ki.dwFlags = flags;
            inputs.push_back(input);
        }
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    SettleAsProgram();
}

void WindowFixture::SettleAsProgram() {
    for (int round = 0; round < 10; ++round) {
        Sleep(20);
        PumpAsProgram();
    }
}

void WindowFixture::ChooseMenuCommandByKeys(int commandsDown) {
    // All at once: F10 starts the menu's own loop, which reads the rest.
    std::vector<WORD> keys{VK_F10, VK_DOWN};
    // The Down already in the list opens the menu on its first command, so commandsDown counts
    // from 0: 2 chooses the third command. It must not be negative.
    keys.insert(keys.end(), static_cast<std::size_t>(commandsDown), VK_DOWN);
    keys.push_back(VK_RETURN);
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        for (DWORD flags : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = key;
            input.ki.dwFlags = flags;
            inputs.push_back(input);
        }
    }
    // SendInput feeds the foreground window, so this window has to be in front before the keys are
    // sent.
    SetForegroundWindow(hwnd());
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    SettleAsProgram();
}

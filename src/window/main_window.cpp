#include "window/main_window.h"

#include <windowsx.h>

#include <algorithm>

#include "details/registration.h"
#include "res/resource_ids.h"
#include "win32/clipboard.h"
#include "win32/screen.h"
#include "win32/message_pump.h"
#include "window/arrangement.h"
#include "window/layout.h"
#include "window/placement.h"
#include "window/texts.h"

namespace ui {
namespace {

constexpr wchar_t kClassName[] = L"BrisvaneMainWindow";
// Resizable: at its designed size it is the designed window; larger, the
// lists take the room; smaller, on a screen it would not fit, they scroll.
// The window paints its background under its children: the frames paint
// only their edges and captions, and what lies inside them is the window's.
constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME;
constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;

// The menu bar: 菜单 with 开始扫描, then after a separator 查找… and 导出…,
// then after another the other windows and the snapshots.
HMENU CreateMenuBar() {
    HMENU bar = ::CreateMenu();
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, control_id::kScanCommand, text::kScanCommand);
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(popup, MF_STRING, control_id::kFindCommand, text::kFindCommand);
    AppendMenuW(popup, MF_STRING, control_id::kExportCommand, text::kExportCommand);
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(popup, MF_STRING, control_id::kProtocolsCommand, text::kProtocolsCommand);
    AppendMenuW(popup, MF_STRING, control_id::kHandlersCommand, text::kHandlersCommand);
    AppendMenuW(popup, MF_STRING, control_id::kProgramsCommand, text::kProgramsCommand);
    AppendMenuW(popup, MF_STRING, control_id::kSaveSnapshotCommand, text::kSaveSnapshotCommand);
    AppendMenuW(popup, MF_STRING, control_id::kCompareSnapshotCommand, text::kCompareSnapshotCommand);
    // Greyed until a snapshot is compared.
    AppendMenuW(popup, MF_STRING | MF_GRAYED, control_id::kOnlyMarkedCommand, text::kOnlyMarkedCommand);
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), text::kMenu);
    return bar;
}

// The keyboard shortcuts: Ctrl+F opens 查找, F3 finds the next match, F5
// scans again, as in every Windows list.
win32::UniqueAccelerators CreateShortcuts() {
    ACCEL shortcuts[] = {
        {FVIRTKEY | FCONTROL, 'F', control_id::kFindCommand},
        {FVIRTKEY, VK_F3, control_id::kFindNextCommand},
        {FVIRTKEY, VK_F5, control_id::kScanCommand},
    };
    return win32::UniqueAccelerators(CreateAcceleratorTableW(shortcuts, static_cast<int>(std::size(shortcuts))));
}

}  // namespace

// Registers the window's classes, and the standard controls it is made of.
bool MainWindow::RegisterWindowClass(HINSTANCE instance) {
    const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS |
                                                           ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&classes);
    WNDCLASSEXW windowClass{};
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(resource_id::kAppIcon));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    return WindowBase::RegisterWindowClass(instance, kClassName, windowClass) &&
           win32::PictureBox::RegisterWindowClass(instance);
}

MainWindow::~MainWindow() {
    if (hwnd()) DestroyWindow(hwnd());
}

bool MainWindow::Create(HINSTANCE instance, bool quitOnClose) {
    quitOnClose_ = quitOnClose;
    instance_ = instance;
    shortcuts_ = CreateShortcuts();
    font_ = win32::CreateUserInterfaceFont();
    factory_ = ChildFactory{nullptr, instance, font_.get(), win32::ScreenDpi()};

    // The design fixes the client area; the frame goes around it. Where the
    // window would not fit the monitor's work area (a high DPI, a small
    // screen), it moves just enough to fit, and opens at the largest size
    // that fits where moving is not enough.
    RECT place = factory_.Pixels(layout::kClientArea);
    AdjustWindowRectEx(&place, kWindowStyle, TRUE, kWindowExStyle);
    place = FitInside(place, WorkAreaFor(place));
    HMENU menuBar = CreateMenuBar();
    menu_ = GetSubMenu(menuBar, 0);
    if (!CreateFor(kWindowExStyle, kClassName, text::kWindowCaption, kWindowStyle, place, nullptr, menuBar, instance)) {
        DestroyMenu(menuBar);
        return false;
    }
    factory_.parent = hwnd();
    if (!CreateControls()) return false;
    ArrangeForClientArea();

    // The load steps: the extension list's columns, then the pending messages once.
    fileList_.ShowColumns(factory_);
    win32::PumpWaitingMessages();
    return true;
}

win32::PumpOptions MainWindow::ProgramPumpOptions() {
    win32::PumpOptions options;
    options.preTranslate = [this](MSG& message) { return PreTranslate(message); };
    options.dialog = hwnd();
    options.modelessDialogs = &modelessDialogs_;
    options.accelerators = shortcuts_.get();
    return options;
}

void MainWindow::Show(int showCommand) {
    ShowWindow(hwnd(), showCommand);
    UpdateWindow(hwnd());
}

// Controls are created in the design's tab order, which is also the order
// in which the Tab key visits them.
bool MainWindow::CreateControls() {
    bool made = details_.Create(factory_);
    made = fileList_.Create(factory_, *this) && made;
    made = details_.CreateIconBoxes(factory_) && made;
    made = status_.Create(factory_) && made;
    if (!made || !images_.Create(details_.SmallIconSize(), details_.LargeIconSize())) return false;
    fileList_.UseImages(images_);
    fileList_.CreateTooltipAndKeyWatch(factory_);

    // Frames go to the back so that they never paint over what they hold.
    for (HWND frame : {details_.iconFrame(), details_.hiddenFrame(), fileList_.frame(), details_.frame()})
        SetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return true;
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == win32::FindDialog::Message()) {
        OnFindMessage(lParam);
        return 0;
    }
    switch (message) {
        case WM_COMMAND:
            // Menu commands and shortcuts; controls' notifications carry their window.
            if (lParam == 0) OnCommand(LOWORD(wParam));
            return 0;
        case WM_NOTIFY:
            return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
        case WM_CONTEXTMENU:
            if (OnContextMenu(reinterpret_cast<HWND>(wParam), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) return 0;
            break;
        case WM_SETCURSOR:
            if (OnSetCursor()) return TRUE;
            break;
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) ArrangeForClientArea();
            return 0;
        case WM_GETMINMAXINFO:
            OnMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
            return 0;
        case WM_ACTIVATE:
            if (OnActivate(LOWORD(wParam))) return 0;
            break;
        case ExportJob::kProgressMessage:
            OnExportProgress(wParam, static_cast<std::size_t>(lParam));
            return 0;
        case ExportJob::kDoneMessage:
            OnExportDone();
            return 0;
        case WM_TIMER:
            if (wParam != OpenerFill::kTakeTimer) break;
            OnOpenersFound();
            return 0;
        case OpenerFill::kDoneMessage:
            OnOpenerFillDone(wParam);
            return 0;
        case WM_CTLCOLORSTATIC:
            return OnStaticColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), wParam, lParam);
        case WM_DESTROY:
            OnDestroy();
            return 0;
    }
    return DefaultHandling(message, wParam, lParam);
}

void MainWindow::OnCommand(int id) {
    switch (id) {
        case control_id::kScanCommand:
            OnScanCommand();
            break;
        case control_id::kFindCommand:
            OnFindCommand();
            break;
        case control_id::kFindNextCommand:
            OnFindNextCommand();
            break;
        case control_id::kExportCommand:
            OnExportCommand();
            break;
        case control_id::kProtocolsCommand:
            OnProtocolsCommand();
            break;
        case control_id::kHandlersCommand:
            OnHandlersCommand();
            break;
        case control_id::kProgramsCommand:
            OnProgramsCommand();
            break;
        case control_id::kSaveSnapshotCommand:
            OnSaveSnapshotCommand();
            break;
        case control_id::kCompareSnapshotCommand:
            OnCompareSnapshotCommand();
            break;
        case control_id::kOnlyMarkedCommand:
            OnOnlyMarkedCommand();
            break;
    }
}

LRESULT MainWindow::OnNotify(const NMHDR& header) {
    if (header.hwndFrom == fileList_.hwnd()) return fileList_.OnNotify(header);
    if (header.hwndFrom == details_.verbList()) return details_.OnVerbListNotify(header);
    return 0;
}

bool MainWindow::OnContextMenu(HWND target, POINT screen) {
    return target == fileList_.hwnd() && fileList_.OnContextMenu(screen);
}

void MainWindow::ArrangeForClientArea() {
    RECT client{};
    if (!GetClientRect(hwnd(), &client)) return;
    ArrangeControls(hwnd(), {client.right, client.bottom}, factory_.dpi);
}

// The border can be dragged down to the smallest area the lists still work
// in, but never past the work area: a window that must fit a small screen
// may be smaller still.
void MainWindow::OnMinMaxInfo(MINMAXINFO& info) const {
    const SIZE smallest = layout::SmallestClientArea(factory_.dpi);
    RECT frame{0, 0, smallest.cx, smallest.cy};
    AdjustWindowRectEx(&frame, kWindowStyle, TRUE, kWindowExStyle);
    RECT place{};
    if (!hwnd() || !GetWindowRect(hwnd(), &place)) place = factory_.Pixels(layout::kClientArea);
    const RECT work = WorkAreaFor(place);
    info.ptMinTrackSize.x = std::min(frame.right - frame.left, work.right - work.left);
    info.ptMinTrackSize.y = std::min(frame.bottom - frame.top, work.bottom - work.top);
}

// The control that had the focus gets it back when the window is active
// again, after a dialog or another window, as in a dialog box; the tips
// go when the user turns to another window.
bool MainWindow::OnActivate(WORD state) {
    if (state == WA_INACTIVE) {
        fileList_.HideTips();
        const HWND focus = GetFocus();
        if (focus && IsChild(hwnd(), focus)) focusOnReturn_ = focus;
        return false;
    }
    if (!focusOnReturn_ || !IsWindow(focusOnReturn_) || !IsChild(hwnd(), focusOnReturn_)) return false;
    SetFocus(focusOnReturn_);
    return true;
}

bool MainWindow::OnSetCursor() {
    if (!busyPointer_) return false;
    SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
    return true;
}

void MainWindow::OnDestroy() {
    openerFill_.Stop();
    fileList_.Destroy();
    modelessDialogs_.clear();
    if (quitOnClose_) PostQuitMessage(0);
}

// A click on a row shows that row; a click that hits no row shows nothing
// new: the pane keeps what it shows, which after a rescan need not be the
// row the scan added last.
void MainWindow::OnRowChosen(int position) {
    if (position >= 0) ShowRowDetails(position);
}

void MainWindow::ShowRowDetails(int row) {
    // While a scan runs the list is disabled, and nothing that slips through
    // may show details meanwhile.
    if (scanning_) return;
    if (const FileListRows::Row* chosen = fileList_.RowAt(row)) {
        shownRow_ = *chosen;
        shownRowId_ = fileList_.RowIdAt(row);
    }
    ShowTypeDetails();
}

bool MainWindow::PreTranslate(MSG& message) {
    if (explainWindows_.PreTranslate(message)) return true;
    if (protocolsWindow_ && protocolsWindow_->PreTranslate(message)) return true;
    if (handlersWindow_ && handlersWindow_->PreTranslate(message)) return true;
    if (programsWindow_ && programsWindow_->PreTranslate(message)) return true;
    // Esc in the window stops a running export.
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE && exportJob_.IsRunning() &&
        (message.hwnd == hwnd() || IsChild(hwnd(), message.hwnd))) {
        CancelExport();
        return true;
    }
    // The list never sees Enter: the window's dialog keys would take it.
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && message.hwnd == fileList_.hwnd()) {
        OnRowOpened(fileList_.SelectedRow());
        return true;
    }
    return false;
}

// A double-click or Enter on a row opens its 解析 window.
void MainWindow::OnRowOpened(int position) {
    if (scanning_) return;
    if (const FileListRows::Row* row = fileList_.RowAt(position)) OpenExplainWindow(L"." + row->extension);
}

// 菜单 › 链接协议…: the window of every scheme, opened again if it was closed.
void MainWindow::OnProtocolsCommand() {
    fileList_.HideTips();
    if (protocolsWindow_ && protocolsWindow_->hwnd()) {
        protocolsWindow_->BringForward();
        return;
    }
    protocolsWindow_ = std::make_unique<ProtocolsWindow>();
    if (!protocolsWindow_->Create(factory_.instance, hwnd(), roots_)) protocolsWindow_.reset();
}

// 菜单 › 外壳扩展…: the window of every shell extension handler, opened again if it was closed.
void MainWindow::OnHandlersCommand() {
    fileList_.HideTips();
    if (handlersWindow_ && handlersWindow_->hwnd()) {
        handlersWindow_->BringForward();
        return;
    }
    handlersWindow_ = std::make_unique<HandlersWindow>();
    if (!handlersWindow_->Create(factory_.instance, hwnd(), roots_)) handlersWindow_.reset();
}

// 菜单 › 程序…: the window of every program registered for Default apps, opened again if it was closed.
void MainWindow::OnProgramsCommand() {
    fileList_.HideTips();
    if (programsWindow_ && programsWindow_->hwnd()) {
        programsWindow_->BringForward();
        return;
    }
    programsWindow_ = std::make_unique<ProgramsWindow>();
    if (!programsWindow_->Create(factory_.instance, hwnd(), roots_)) programsWindow_.reset();
}

void MainWindow::OpenExplainWindow(const std::wstring& extension) {
    fileList_.HideTips();
    explainWindows_.Open(factory_.instance, hwnd(), extension, roots_);
}

// The row's details are already shown, as a right-click always shows them;
// then the menu of what can be done with the row.
bool MainWindow::OnContextMenu(int position, POINT screen) {
    const FileListRows::Row* chosen = scanning_ ? nullptr : fileList_.RowAt(position);
    if (!chosen) return false;
    const FileListRows::Row row = *chosen;
    // Resolved once: it greys 复制实际打开命令 and is what that command copies.
    const std::wstring openCommand = resolve::Explain(L"." + row.extension, roots_).command;
    const bool hasCommand = !openCommand.empty();
    // What the details pane shows as the command, offered too where it is another.
    const std::wstring paneCommand =
        row.readable ? details::ReadRegistration(L"." + row.extension).openCommand : std::wstring();
    win32::UniqueMenu menu(CreatePopupMenu());
    if (!menu) return false;
    AppendMenuW(menu.get(), MF_STRING, control_id::kExplainCommand, text::kExplainCommand);
    AppendMenuW(menu.get(), MF_STRING, control_id::kCopyExtensionCommand, text::kCopyExtensionCommand);
    AppendMenuW(menu.get(), MF_STRING | (hasCommand ? 0 : MF_GRAYED), control_id::kCopyOpenCommandCommand,
                text::kCopyOpenCommandCommand);
    if (!paneCommand.empty() && paneCommand != openCommand)
        AppendMenuW(menu.get(), MF_STRING, control_id::kCopyPaneCommandCommand, text::kCopyPaneCommandCommand);
    SetMenuDefaultItem(menu.get(), control_id::kExplainCommand, FALSE);
    const int command = static_cast<int>(
        TrackPopupMenuEx(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, hwnd(), nullptr));
    RunRowCommand(command, row, openCommand, paneCommand);
    return true;
}

void MainWindow::RunRowCommand(int command, const FileListRows::Row& row, const std::wstring& openCommand,
                               const std::wstring& paneCommand) {
    const std::wstring extension = L"." + row.extension;
    switch (command) {
        case control_id::kExplainCommand:
            OpenExplainWindow(extension);
            break;
        case control_id::kCopyExtensionCommand:
            win32::CopyTextToClipboard(hwnd(), extension);
            break;
        case control_id::kCopyOpenCommandCommand:
            win32::CopyTextToClipboard(hwnd(), openCommand);
            break;
        case control_id::kCopyPaneCommandCommand:
            win32::CopyTextToClipboard(hwnd(), paneCommand);
            break;
    }
}

void MainWindow::ShowTypeDetails() {
    const std::wstring extension = L"." + shownRow_.extension;
    // A name with a NUL inside would open the key it is cut to: its details
    // are not read at all.
    const details::Registration registration =
        shownRow_.readable ? details::ReadRegistration(extension) : details::Registration{};
    details_.ShowTypeDetails(extension, registration, shownRow_.typeName, images_, ImageKeyOf(shownRow_.extension));
    shownAnswer_ = {};
    shownAnswer_.classKey = registration.classKey;
    shownAnswer_.openCommand = registration.openCommand;
    ShowActualRun();
}

}  // namespace ui

#include "window/main_window.h"

#include <exception>

#include "window/control_ids.h"
#include "window/layout.h"

namespace {

constexpr wchar_t kClassName[] = L"BrisvaneMainWindow";
constexpr wchar_t kCaption[] = L"Brisvane";
constexpr wchar_t kFileListTooltip[] = L"单击右键查看附加信息";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;
constexpr int kAppIconId = 1;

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

}  // namespace

// Registers the window's classes, and the standard controls it is made of.
bool MainWindow::RegisterWindowClass(HINSTANCE instance) {
    const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS |
                                                           ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&classes);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (GetClassInfoExW(instance, kClassName, &windowClass)) return PictureBox::RegisterWindowClass(instance);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kAppIconId));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0 && PictureBox::RegisterWindowClass(instance);
}

MainWindow::~MainWindow() {
    if (window_) DestroyWindow(window_);
}

HMENU MainWindow::CreateMenuBar() {
    HMENU bar = ::CreateMenu();
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, control_id::kScanCommand, L"开始扫描");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"菜单");
    return bar;
}

bool MainWindow::Create(HINSTANCE instance, bool quitOnClose) {
    instance_ = instance;
    quitOnClose_ = quitOnClose;
    dpi_ = ScreenDpi();
    font_ = CreateUserInterfaceFont();

    // The design fixes the client area; the frame goes around it.
    RECT place = layout::ToPixels(layout::kClientArea, dpi_);
    AdjustWindowRectEx(&place, kWindowStyle, TRUE, kWindowExStyle);
    HMENU menuBar = CreateMenuBar();
    mniu = GetSubMenu(menuBar, 0);
    window_ = CreateWindowExW(kWindowExStyle, kClassName, kCaption, kWindowStyle, place.left, place.top,
                              place.right - place.left, place.bottom - place.top, nullptr, menuBar, instance, this);
    if (!window_) {
        DestroyMenu(menuBar);
        return false;
    }
    if (!CreateControls()) return false;
    OnLoad();
    return true;
}

void MainWindow::Show(int showCommand) {
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
}

HWND MainWindow::CreateChild(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, int id,
                             const RECT& place) {
    HWND child = CreateWindowExW(exStyle, className, text, WS_CHILD | WS_CLIPSIBLINGS | style, place.left, place.top,
                                 place.right - place.left, place.bottom - place.top, window_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    if (child && font_) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    return child;
}

// Controls are created in the design's tab order, which is also the order
// in which the Tab key visits them.
bool MainWindow::CreateControls() {
    using namespace layout;
    const int dpi = dpi_;
    const DWORD textBox = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY;
    const DWORD groupBox = WS_VISIBLE | BS_GROUPBOX;

    Frame1 =
        CreateChild(WC_BUTTONW, L"详细信息：", groupBox, 0, control_id::kDetailsFrame, ToPixels(kDetailsFrame, dpi));
    Text5 = CreateChild(WC_EDITW, L"", textBox, WS_EX_CLIENTEDGE, control_id::kDefaultVerbText,
                        ToPixels(Inside(kDetailsFrame, kDefaultVerbText), dpi));
    Text6 = CreateChild(WC_EDITW, L"", textBox, WS_EX_CLIENTEDGE, control_id::kTypeText,
                        ToPixels(Inside(kDetailsFrame, kTypeText), dpi));
    Text4 = CreateChild(WC_EDITW, L"", textBox, WS_EX_CLIENTEDGE, control_id::kDefaultIconText,
                        ToPixels(Inside(kDetailsFrame, kDefaultIconText), dpi));
    Text3 = CreateChild(WC_EDITW, L"", textBox, WS_EX_CLIENTEDGE, control_id::kContentTypeText,
                        ToPixels(Inside(kDetailsFrame, kContentTypeText), dpi));
    Text2 = CreateChild(WC_EDITW, L"", textBox, WS_EX_CLIENTEDGE, control_id::kClassText,
                        ToPixels(Inside(kDetailsFrame, kClassText), dpi));
    Text1 = CreateChild(WC_EDITW, L"", textBox, WS_EX_CLIENTEDGE, control_id::kExtensionText,
                        ToPixels(Inside(kDetailsFrame, kExtensionText), dpi));
    ListView1 = controls::ListView(CreateChild(
        WC_LISTVIEWW, L"", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
        WS_EX_CLIENTEDGE, control_id::kVerbList, ToPixels(Inside(kDetailsFrame, kVerbList), dpi)));
    CreateDetailsPane(dpi);

    Frame2 = CreateChild(WC_BUTTONW, L"文件类型", groupBox, 0, control_id::kFileFrame, ToPixels(kFileFrame, dpi));
    lvwFile = controls::ListView(CreateChild(
        WC_LISTVIEWW, L"", WS_VISIBLE | WS_TABSTOP | LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
        WS_EX_CLIENTEDGE, control_id::kFileList, ToPixels(Inside(kFileFrame, kFileList), dpi)));

    CreatePictureBoxes(dpi);
    CreateStatusArea(dpi);
    if (!CreateImageLists(dpi)) return false;
    CreateTooltip();
    WatchFileListKeys();

    // Frames go to the back so that they never paint over what they hold.
    for (HWND frame : {Frame3, Frame4, Frame2, Frame1})
        SetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    return lvwFile.hwnd() && ListView1.hwnd() && Text1 && StatusBar1.hwnd() && pBar1.hwnd();
}

void MainWindow::CreateDetailsPane(int dpi) {
    using namespace layout;
    ListView1.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP | LVS_EX_DOUBLEBUFFER);
    const int width = ToPixels(kVerbColumnWidth, dpi);
    ListView1.AddColumn(L"打开方式", width);
    ListView1.AddColumn(L"打开命令", width);

    // Labels size themselves to their captions.
    struct Label {
        const wchar_t* caption;
        int id;
        Twips place;
    };
    const Label labels[] = {
        {L"默认打开", control_id::kDefaultVerbLabel, kDefaultVerbLabel},
        {L"类型", control_id::kTypeLabel, kTypeLabel},
        {L"扩展名", control_id::kExtensionLabel, kExtensionLabel},
        {L"默认图标", control_id::kDefaultIconLabel, kDefaultIconLabel},
        {L"注册键值", control_id::kClassLabel, kClassLabel},
        {L"上下文关联", control_id::kContentTypeLabel, kContentTypeLabel},
    };
    WindowDc screen(nullptr);
    SelectedObject font(screen.get(), font_ ? static_cast<HGDIOBJ>(font_.get()) : GetStockObject(DEFAULT_GUI_FONT));
    for (const Label& label : labels) {
        RECT place = ToPixels(Inside(kDetailsFrame, label.place), dpi);
        SIZE extent{};
        if (GetTextExtentPoint32W(screen.get(), label.caption, lstrlenW(label.caption), &extent)) {
            place.right = place.left + extent.cx;
            place.bottom = place.top + extent.cy;
        }
        CreateChild(WC_STATICW, label.caption, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, label.id, place);
    }
}

void MainWindow::CreatePictureBoxes(int dpi) {
    using namespace layout;
    Frame4 = CreateChild(WC_BUTTONW, L"Frame4", WS_VISIBLE | BS_GROUPBOX, 0, control_id::kHiddenFrame,
                         ToPixels(kHiddenFrame, dpi));
    pSmall.Create(window_, control_id::kSmallIconBox, ToPixels(Inside(kHiddenFrame, kSmallIconBox), dpi), COLOR_BTNFACE,
                  false);
    pLarge.Create(window_, control_id::kLargeIconBox, ToPixels(Inside(kHiddenFrame, kLargeIconBox), dpi), COLOR_BTNFACE,
                  false);
    Picture2.Create(window_, control_id::kSmallIcon, ToPixels(Inside(kHiddenFrame, kSmallIcon), dpi), COLOR_BTNFACE,
                    true);
    const Twips iconFrame = Inside(kDetailsFrame, kIconFrame);
    Frame3 =
        CreateChild(WC_BUTTONW, L"ICON", WS_VISIBLE | BS_GROUPBOX, 0, control_id::kIconFrame, ToPixels(iconFrame, dpi));
    Picture1.Create(window_, control_id::kLargeIcon, ToPixels(Inside(iconFrame, kLargeIcon), dpi), COLOR_WINDOWTEXT,
                    true);
}

void MainWindow::CreateStatusArea(int dpi) {
    using namespace layout;
    StatusBar1 = controls::StatusBar(CreateChild(STATUSCLASSNAMEW, L"",
                                                 WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0,
                                                 control_id::kStatusBar, ToPixels(kStatusBar, dpi)));
    const int edges[] = {ToPixels(kStatusPanel1Width, dpi), -1};
    StatusBar1.SetPanelEdges(edges, 2);

    pBar1 = controls::ProgressBar(
        CreateChild(PROGRESS_CLASSW, L"", WS_VISIBLE, 0, control_id::kProgressBar, ToPixels(kProgressBar, dpi)));
    pBar1.SetRange(0, 100);
    pBar1.SetValue(0);
    // The bar lies in front of the left end of the status bar.
    SetWindowPos(StatusBar1.hwnd(), pBar1.hwnd(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool MainWindow::CreateImageLists(int dpi) {
    (void)dpi;
    // ImageList1 takes the size of the pictures it is given: the small box's.
    if (!ImageList1.Create(pSmall.Size().cx, pSmall.Size().cy)) return false;
    if (!ImageList2.Create(pLarge.Size().cx, pLarge.Size().cy)) return false;
    lvwFile.SetSmallImageList(ImageList1.get());
    lvwFile.SetNormalImageList(ImageList1.get());
    return true;
}

void MainWindow::CreateTooltip() {
    tooltip_ =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance_, nullptr);
    if (!tooltip_) return;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(lvwFile.hwnd());
    tool.lpszText = const_cast<wchar_t*>(kFileListTooltip);
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// The load steps: the extension list in report view with its two columns,
// then the pending messages once.
void MainWindow::OnLoad() {
    lvwFile.SetReportView();
    lvwFile.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP | LVS_EX_DOUBLEBUFFER);
    const int width = layout::ToPixels(layout::kFileColumnWidth, dpi_);
    lvwFile.AddColumn(L"扩展名：", width);
    lvwFile.AddColumn(L"类型：", width);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void MainWindow::LV_AutoSizeColumn(controls::ListView& list, std::optional<int> column) {
    if (column) {
        list.AutoSizeColumn(*column);
    } else {
        const int count = list.ColumnCount();
        for (int index = 0; index < count; ++index) list.AutoSizeColumn(index);
    }
    list.Redraw();
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<MainWindow*>(create->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Nothing may escape into Windows: a failing handler is simply abandoned.
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (const std::exception&) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (lParam == 0) OnCommand(LOWORD(wParam));
            return 0;
        case WM_NOTIFY:
            return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
        case WM_SETCURSOR:
            if (OnSetCursor()) return TRUE;
            break;
        case WM_DESTROY:
            OnDestroy();
            return 0;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void MainWindow::OnCommand(int id) {
    if (id == control_id::kScanCommand) OnScanCommand();
}

LRESULT MainWindow::OnNotify(const NMHDR& header) {
    if (header.hwndFrom == lvwFile.hwnd()) return OnFileListNotify(header);
    return 0;
}

LRESULT MainWindow::OnFileListNotify(const NMHDR& header) {
    switch (header.code) {
        case NM_CLICK:
        case NM_RCLICK:
            OnFileListClick(reinterpret_cast<const NMITEMACTIVATE&>(header));
            break;
        case LVN_ITEMCHANGED:
            OnFileListItemChanged(reinterpret_cast<const NMLISTVIEW&>(header));
            break;
        case LVN_COLUMNCLICK:
            OnFileListColumnClick(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
            break;
        case LVN_GETDISPINFOW:
            // The list hands over the item it wants filled in.
            OnFileListDisplayInfo(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
            break;
    }
    return 0;
}

bool MainWindow::OnSetCursor() {
    if (!busyPointer_) return false;
    SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
    return true;
}

void MainWindow::OnDestroy() {
    if (tooltip_) DestroyWindow(tooltip_);
    tooltip_ = nullptr;
    if (quitOnClose_) PostQuitMessage(0);
}

#include "window/handlers_window.h"

#include <algorithm>
#include <iterator>

#include "win32/clipboard.h"
#include "win32/screen.h"
#include "win32/text.h"
#include "window/placement.h"
#include "window/texts.h"

namespace ui {
namespace {

constexpr wchar_t kClassName[] = L"BrisvaneHandlersWindow";
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
enum ChildId : int { kProblemsOnlyBox = 100, kList, kOverlaysLabel, kOverlayList, kStatusBar };

// Sizes at 96 dpi: the columns (hangs on, kind, name, DLL, problems), the
// overlays' columns (position, name, CLSID, DLL, shown) and the window.
constexpr int kColumnWidths[] = {170, 90, 200, 260, 360};
static_assert(std::size(kColumnWidths) == std::size(text::kAllHandlerColumns));
constexpr int kOverlayColumnWidths[] = {50, 200, 250, 260, 160};
static_assert(std::size(kOverlayColumnWidths) == std::size(text::kOverlayColumns));
constexpr int kInitialWidth = 900;
constexpr int kInitialHeight = 600;
constexpr int kOwnerOffset = 70;
constexpr int kMargin = 8;
constexpr int kGap = 6;
constexpr int kCheckHeight = 20;
constexpr int kLabelHeight = 16;
constexpr int kOverlaysHeight = 150;

bool IsKeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

HandlersWindow::Row RowOf(const resolve::ShellHandler& handler) {
    return {handler.hangsOn,
            resolve::HandlerKindName(handler.kind),
            handler.name,
            resolve::HandlerDllText(handler.native),
            resolve::HandlerProblemsText(handler),
            resolve::HandlerLoads(handler)};
}

const std::wstring& Field(const HandlersWindow::Row& row, int column) {
    switch (column) {
        case 1:
            return row.kind;
        case 2:
            return row.name;
        case 3:
            return row.dll;
        case 4:
            return row.problems;
        default:
            return row.hangsOn;
    }
}

std::wstring OverlayField(const resolve::OverlayIdentifier& overlay, int column) {
    switch (column) {
        case 1:
            return overlay.name;
        case 2:
            return overlay.handler.clsid;
        case 3:
            return resolve::HandlerDllText(overlay.handler.native);
        case 4:
            return overlay.shown ? text::kOverlayShown : text::kOverlayNotShown;
        default:
            return std::to_wstring(overlay.position);
    }
}

}  // namespace

HandlersWindow::~HandlersWindow() {
    if (hwnd()) DestroyWindow(hwnd());
}

bool HandlersWindow::Create(HINSTANCE instance, HWND owner, const resolve::RegistryRoots& roots) {
    WNDCLASSEXW windowClass{};
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    if (!RegisterWindowClass(instance, kClassName, windowClass)) return false;
    instance_ = instance;
    dpi_ = win32::ScreenDpi();
    font_ = win32::CreateUserInterfaceFont();
    for (const resolve::ShellHandler& handler : resolve::ListAllHandlers(roots)) rows_.push_back(RowOf(handler));
    overlays_ = resolve::ListOverlayIdentifiers(roots);

    if (!CreateFor(WS_EX_CONTROLPARENT, kClassName, text::kHandlersCaption, kWindowStyle,
                   PlaceBelowOwner(owner, Scaled(kOwnerOffset), Scaled(kInitialWidth), Scaled(kInitialHeight)), owner,
                   nullptr, instance) ||
        !CreateControls())
        return false;
    find_.emplace(hwnd(), instance_, FindTarget());
    SortBy(0);
    FillOverlays();
    RECT client{};
    GetClientRect(hwnd(), &client);
    LayOut(client.right, client.bottom);
    ShowWindow(hwnd(), SW_SHOWNORMAL);
    SetFocus(list_.hwnd());
    return true;
}

HWND HandlersWindow::CreateChild(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, int id) {
    HWND child = CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, hwnd(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    if (child && font_) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    return child;
}

bool HandlersWindow::CreateControls() {
    const DWORD listStyle = WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL;
    problemsOnlyBox_ = CreateChild(WC_BUTTONW, text::kProblemsOnly, WS_TABSTOP | BS_AUTOCHECKBOX, 0, kProblemsOnlyBox);
    list_ = win32::ListView(CreateChild(WC_LISTVIEWW, L"", listStyle, WS_EX_CLIENTEDGE, kList));
    overlaysLabel_ = CreateChild(WC_STATICW, text::kOverlaysLabel, SS_LEFT | SS_NOPREFIX, 0, kOverlaysLabel);
    overlayList_ =
        win32::ListView(CreateChild(WC_LISTVIEWW, L"", listStyle | LVS_NOSORTHEADER, WS_EX_CLIENTEDGE, kOverlayList));
    status_ = win32::StatusBar(CreateChild(STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP, 0, kStatusBar));
    if (!problemsOnlyBox_ || !list_.hwnd() || !overlaysLabel_ || !overlayList_.hwnd() || !status_.hwnd()) return false;
    const int edges[] = {-1};
    status_.SetPanelEdges(edges, 1);
    const DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP | LVS_EX_INFOTIP | LVS_EX_DOUBLEBUFFER;
    list_.SetExtendedStyle(extended);
    for (std::size_t column = 0; column < std::size(kColumnWidths); ++column)
        list_.AddColumn(text::kAllHandlerColumns[column], Scaled(kColumnWidths[column]));
    overlayList_.SetExtendedStyle(extended);
    for (std::size_t column = 0; column < std::size(kOverlayColumnWidths); ++column)
        overlayList_.AddColumn(text::kOverlayColumns[column], Scaled(kOverlayColumnWidths[column]));
    return true;
}

void HandlersWindow::FillList() {
    const bool problemsOnly = SendMessageW(problemsOnlyBox_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    shown_.clear();
    for (const Row& row : rows_)
        if (!problemsOnly || !row.problems.empty()) shown_.push_back(row);
    SendMessageW(list_.hwnd(), WM_SETREDRAW, FALSE, 0);
    list_.DeleteAllRows();
    for (const Row& row : shown_) {
        const int added = list_.AddRow(row.hangsOn);
        for (int column = 1; added >= 0 && column < static_cast<int>(std::size(kColumnWidths)); ++column)
            list_.SetSubItem(added, column, Field(row, column));
    }
    SendMessageW(list_.hwnd(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_.hwnd(), nullptr, TRUE);
    ShowCount();
}

void HandlersWindow::ShowCount() { status_.SetPanelText(1, text::HandlersCountText(shown_.size(), rows_.size())); }

// The key a handler hangs on, its name or its DLL; a match is selected and
// scrolled into view, a miss is said in the status bar.
ListFind::Target HandlersWindow::FindTarget() {
    ListFind::Target target;
    target.rowCount = [this] { return static_cast<int>(shown_.size()); };
    target.cell = [this](int row, int column) {
        if (row < 0 || static_cast<std::size_t>(row) >= shown_.size()) return std::wstring();
        const Row& found = shown_[static_cast<std::size_t>(row)];
        // A line break, which the Find dialog's box cannot hold, keeps a
        // search from matching across the two.
        return column == 0 ? found.hangsOn : found.name + L"\n" + found.dll;
    };
    target.selectedRow = [this] { return list_.SelectedRow(); };
    target.found = [this](int row) {
        ShowCount();
        list_.SelectRow(row);
        list_.EnsureVisible(row);
    };
    target.notFound = [this](const std::wstring& searched) { status_.SetPanelText(1, text::NotFoundText(searched)); };
    target.closed = [this] {
        if (GetActiveWindow() == hwnd()) SetFocus(list_.hwnd());
    };
    return target;
}

void HandlersWindow::FillOverlays() {
    for (const resolve::OverlayIdentifier& overlay : overlays_) {
        const int added = overlayList_.AddRow(OverlayField(overlay, 0));
        for (int column = 1; added >= 0 && column < static_cast<int>(std::size(kOverlayColumnWidths)); ++column)
            overlayList_.SetSubItem(added, column, OverlayField(overlay, column));
    }
}

// The same column again reverses the order; ties keep the registry's order.
void HandlersWindow::SortBy(int column) {
    order_.Click(column);
    const bool ascending = order_.ascending();
    std::stable_sort(rows_.begin(), rows_.end(), [column, ascending](const Row& a, const Row& b) {
        return ascending ? win32::LessIgnoringCase{}(Field(a, column), Field(b, column))
                         : win32::LessIgnoringCase{}(Field(b, column), Field(a, column));
    });
    FillList();
    order_.ShowOn(list_);
}

// From the top: the filter, the handlers taking whatever height is left,
// the overlays, and the status bar, which sizes itself.
void HandlersWindow::LayOut(int width, int height) {
    SendMessageW(status_.hwnd(), WM_SIZE, 0, 0);
    RECT bar{};
    GetWindowRect(status_.hwnd(), &bar);
    height -= bar.bottom - bar.top;
    const int margin = Scaled(kMargin), gap = Scaled(kGap);
    const int inner = std::max(0, width - 2 * margin);
    int y = margin;
    const auto place = [&](HWND control, int controlHeight) {
        MoveWindow(control, margin, y, inner, controlHeight, TRUE);
        y += controlHeight;
    };
    place(problemsOnlyBox_, Scaled(kCheckHeight));
    y += gap;
    const int below = gap + Scaled(kLabelHeight) + Scaled(kOverlaysHeight) + margin;
    place(list_.hwnd(), std::max(Scaled(60), height - y - below));
    y += gap;
    place(overlaysLabel_, Scaled(kLabelHeight));
    place(overlayList_.hwnd(), Scaled(kOverlaysHeight));
}

std::wstring HandlersWindow::RowText(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= shown_.size()) return {};
    std::wstring text;
    for (int column = 0; column < static_cast<int>(std::size(kColumnWidths)); ++column)
        text += (column ? L"\t" : L"") + Field(shown_[static_cast<std::size_t>(row)], column);
    return text;
}

std::wstring HandlersWindow::OverlayRowText(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= overlays_.size()) return {};
    std::wstring text;
    for (int column = 0; column < static_cast<int>(std::size(kOverlayColumnWidths)); ++column)
        text += (column ? L"\t" : L"") + OverlayField(overlays_[static_cast<std::size_t>(row)], column);
    return text;
}

void HandlersWindow::BringForward() { BringWindowForward(hwnd()); }

bool HandlersWindow::PreTranslate(MSG& message) {
    if (find_ && find_->PreTranslateDialog(message)) return true;
    if (!hwnd() || (message.hwnd != hwnd() && !IsChild(hwnd(), message.hwnd))) return false;
    if (find_ && find_->PreTranslateKeys(message)) return true;
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
        DestroyWindow(hwnd());
        return true;
    }
    if (message.message == WM_KEYDOWN && message.wParam == 'C' && IsKeyDown(VK_CONTROL)) {
        if (message.hwnd == list_.hwnd()) {
            if (list_.SelectedRow() >= 0) win32::CopyTextToClipboard(hwnd(), RowText(list_.SelectedRow()));
            return true;
        }
        if (message.hwnd == overlayList_.hwnd()) {
            const int row = overlayList_.SelectedRow();
            if (row >= 0) win32::CopyTextToClipboard(hwnd(), OverlayRowText(row));
            return true;
        }
    }
    return IsDialogMessageW(hwnd(), &message) != FALSE;
}

// Handlers that don't load, and overlays Explorer never shows, are drawn in
// the grey of disabled text.
LRESULT HandlersWindow::OnCustomDraw(NMLVCUSTOMDRAW& draw, bool overlays) const {
    switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT: {
            const auto row = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
            const bool grey = overlays ? row < overlays_.size() &&
                                             (!overlays_[row].shown || !resolve::HandlerLoads(overlays_[row].handler))
                                       : row < shown_.size() && !shown_[row].loads;
            if (grey) draw.clrText = GetSysColor(COLOR_GRAYTEXT);
            return CDRF_DODEFAULT;
        }
        default:
            return CDRF_DODEFAULT;
    }
}

LRESULT HandlersWindow::OnListNotify(NMHDR& header) {
    if (header.code == LVN_COLUMNCLICK && header.hwndFrom == list_.hwnd()) {
        SortBy(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
        return 0;
    }
    if (header.code == NM_CUSTOMDRAW)
        return OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(header), header.hwndFrom == overlayList_.hwnd());
    return 0;
}

LRESULT HandlersWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The Find dialog's message is registered, so not a constant to switch on.
    if (find_ && find_->HandleMessage(message, lParam)) return 0;
    switch (message) {
        case WM_SIZE:
            LayOut(LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) DestroyWindow(hwnd());
            if (LOWORD(wParam) == kProblemsOnlyBox && HIWORD(wParam) == BN_CLICKED) FillList();
            return 0;
        case WM_NOTIFY: {
            auto& header = *reinterpret_cast<NMHDR*>(lParam);
            if (header.hwndFrom == list_.hwnd() || header.hwndFrom == overlayList_.hwnd()) return OnListNotify(header);
            return 0;
        }
        default:
            return DefaultHandling(message, wParam, lParam);
    }
}

}  // namespace ui

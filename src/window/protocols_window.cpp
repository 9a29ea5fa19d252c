#include "window/protocols_window.h"

#include <algorithm>
#include <iterator>

#include "resolve/protocol.h"
#include "win32/clipboard.h"
#include "win32/screen.h"
#include "win32/text.h"
#include "window/placement.h"
#include "window/texts.h"

namespace ui {
namespace {

constexpr wchar_t kClassName[] = L"BrisvaneProtocolsWindow";
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr int kListId = 100;
constexpr int kStatusId = 101;

// Sizes at 96 dpi: the columns (scheme, program, source, problems, command) and the window.
constexpr int kColumnWidths[] = {120, 220, 110, 220, 360};
static_assert(std::size(kColumnWidths) == std::size(text::kProtocolColumns));
constexpr int kInitialWidth = 860;
constexpr int kInitialHeight = 480;
constexpr int kOwnerOffset = 60;
constexpr int kMargin = 8;

bool IsKeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

std::wstring ProgramOf(const resolve::Resolution& resolution) {
    if (!resolution.hasWinner) return text::kNoProgram;
    if (!resolution.executable.empty()) return resolution.executable;
    return resolution.command.empty() ? resolution.progId : resolution.command;
}

ProtocolsWindow::Row RowOf(const resolve::Resolution& resolution) {
    return {resolve::SubjectName(resolution), ProgramOf(resolution),
            resolution.hasWinner ? resolve::LayerName(resolution.progIdSource) : L"",
            text::ProblemsInOneLine(resolution.problems), resolution.command};
}

const std::wstring& Field(const ProtocolsWindow::Row& row, int column) {
    switch (column) {
        case 1:
            return row.program;
        case 2:
            return row.source;
        case 3:
            return row.problems;
        case 4:
            return row.command;
        default:
            return row.scheme;
    }
}

}  // namespace

ProtocolsWindow::~ProtocolsWindow() {
    if (hwnd()) DestroyWindow(hwnd());
}

bool ProtocolsWindow::Create(HINSTANCE instance, HWND owner, const resolve::RegistryRoots& roots) {
    WNDCLASSEXW windowClass{};
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    if (!RegisterWindowClass(instance, kClassName, windowClass)) return false;
    instance_ = instance;
    roots_ = &roots;
    dpi_ = win32::ScreenDpi();
    font_ = win32::CreateUserInterfaceFont();
    for (const std::wstring& scheme : resolve::ListProtocols(roots))
        rows_.push_back(RowOf(resolve::ExplainProtocol(scheme, roots)));

    if (!CreateFor(WS_EX_CONTROLPARENT, kClassName, text::kProtocolsCaption, kWindowStyle,
                   PlaceBelowOwner(owner, Scaled(kOwnerOffset), Scaled(kInitialWidth), Scaled(kInitialHeight)), owner,
                   nullptr, instance) ||
        !CreateList() || !CreateStatusBar())
        return false;
    find_.emplace(hwnd(), instance_, FindTarget());
    SortBy(0);
    RECT client{};
    GetClientRect(hwnd(), &client);
    Arrange(client.right, client.bottom);
    ShowWindow(hwnd(), SW_SHOWNORMAL);
    SetFocus(list_.hwnd());
    return true;
}

bool ProtocolsWindow::CreateList() {
    HWND list =
        CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL, 0, 0, 0, 0,
                        hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), instance_, nullptr);
    if (!list) return false;
    if (font_) SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    list_ = win32::ListView(list);
    list_.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP | LVS_EX_INFOTIP | LVS_EX_DOUBLEBUFFER);
    for (std::size_t column = 0; column < std::size(kColumnWidths); ++column)
        list_.AddColumn(text::kProtocolColumns[column], Scaled(kColumnWidths[column]));
    return true;
}

bool ProtocolsWindow::CreateStatusBar() {
    HWND bar = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, hwnd(),
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusId)), instance_, nullptr);
    if (!bar) return false;
    if (font_) SendMessageW(bar, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    status_ = win32::StatusBar(bar);
    const int edges[] = {-1};
    status_.SetPanelEdges(edges, 1);
    status_.SetPanelText(1, text::ProtocolsCountText(rows_.size()));
    return true;
}

// The list fills the window above the status bar, which sizes itself.
void ProtocolsWindow::Arrange(int width, int height) {
    SendMessageW(status_.hwnd(), WM_SIZE, 0, 0);
    RECT bar{};
    GetWindowRect(status_.hwnd(), &bar);
    const int listHeight = height - (bar.bottom - bar.top) - 2 * Scaled(kMargin);
    MoveWindow(list_.hwnd(), Scaled(kMargin), Scaled(kMargin), std::max(0, width - 2 * Scaled(kMargin)),
               std::max(0, listHeight), TRUE);
}

void ProtocolsWindow::FillList() {
    SendMessageW(list_.hwnd(), WM_SETREDRAW, FALSE, 0);
    list_.DeleteAllRows();
    for (const Row& row : rows_) {
        const int added = list_.AddRow(row.scheme);
        for (int column = 1; added >= 0 && column < static_cast<int>(std::size(kColumnWidths)); ++column)
            list_.SetSubItem(added, column, Field(row, column));
    }
    SendMessageW(list_.hwnd(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_.hwnd(), nullptr, TRUE);
}

// The same column again reverses the order; ties go by the scheme.
void ProtocolsWindow::SortBy(int column) {
    order_.Click(column);
    const bool ascending = order_.ascending();
    std::sort(rows_.begin(), rows_.end(), [column, ascending](const Row& a, const Row& b) {
        const Row& first = ascending ? a : b;
        const Row& second = ascending ? b : a;
        if (win32::LessIgnoringCase{}(Field(first, column), Field(second, column))) return true;
        if (win32::LessIgnoringCase{}(Field(second, column), Field(first, column))) return false;
        return win32::LessIgnoringCase{}(a.scheme, b.scheme);
    });
    FillList();
    order_.ShowOn(list_);
}

void ProtocolsWindow::OpenRow(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
    explainWindows_.Open(instance_, hwnd(), rows_[static_cast<std::size_t>(row)].scheme, *roots_);
}

std::wstring ProtocolsWindow::RowText(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return {};
    std::wstring text;
    for (int column = 0; column < static_cast<int>(std::size(kColumnWidths)); ++column)
        text += (column ? L"\t" : L"") + Field(rows_[static_cast<std::size_t>(row)], column);
    return text;
}

void ProtocolsWindow::BringForward() { BringWindowForward(hwnd()); }

bool ProtocolsWindow::PreTranslate(MSG& message) {
    if (explainWindows_.PreTranslate(message)) return true;
    if (find_ && find_->PreTranslateDialog(message)) return true;
    if (!hwnd() || (message.hwnd != hwnd() && !IsChild(hwnd(), message.hwnd))) return false;
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
        DestroyWindow(hwnd());
        return true;
    }
    if (find_ && find_->PreTranslateKeys(message)) return true;
    if (message.message == WM_KEYDOWN && message.hwnd == list_.hwnd()) {
        if (message.wParam == VK_RETURN) {
            OpenRow(list_.SelectedRow());
            return true;
        }
        if (message.wParam == 'C' && IsKeyDown(VK_CONTROL)) {
            if (list_.SelectedRow() >= 0) win32::CopyTextToClipboard(hwnd(), RowText(list_.SelectedRow()));
            return true;
        }
    }
    return IsDialogMessageW(hwnd(), &message) != FALSE;
}

// A scheme (with its colon, so that "mailto:" finds only mailto) or a
// program; a match is selected and scrolled into view, a miss is said in
// the status bar.
ListFind::Target ProtocolsWindow::FindTarget() {
    ListFind::Target target;
    target.rowCount = [this] { return static_cast<int>(rows_.size()); };
    target.cell = [this](int row, int column) {
        if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return std::wstring();
        return Field(rows_[static_cast<std::size_t>(row)], column);
    };
    target.selectedRow = [this] { return list_.SelectedRow(); };
    target.found = [this](int row) {
        status_.SetPanelText(1, text::ProtocolsCountText(rows_.size()));
        list_.SelectRow(row);
        list_.EnsureVisible(row);
    };
    target.notFound = [this](const std::wstring& searched) { status_.SetPanelText(1, text::NotFoundText(searched)); };
    // The user goes on from the row found, in the list.
    target.closed = [this] {
        if (GetActiveWindow() == hwnd()) SetFocus(list_.hwnd());
    };
    return target;
}

LRESULT ProtocolsWindow::OnListNotify(const NMHDR& header) {
    switch (header.code) {
        case LVN_COLUMNCLICK:
            SortBy(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
            return 0;
        case NM_DBLCLK:
            OpenRow(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
            return 0;
        default:
            return 0;
    }
}

LRESULT ProtocolsWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The Find dialog's message is registered, so not a constant to switch on.
    if (find_ && find_->HandleMessage(message, lParam)) return 0;
    switch (message) {
        case WM_SIZE:
            Arrange(LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) DestroyWindow(hwnd());
            return 0;
        case WM_NOTIFY: {
            const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
            if (header.hwndFrom == list_.hwnd()) return OnListNotify(header);
            return 0;
        }
        default:
            return DefaultHandling(message, wParam, lParam);
    }
}

}  // namespace ui

#include "window/programs_window.h"

#include <algorithm>
#include <iterator>

#include "win32/screen.h"
#include "win32/text.h"
#include "window/placement.h"
#include "window/row_copy.h"
#include "window/texts.h"

namespace ui {
namespace {

constexpr wchar_t kClassName[] = L"BrisvaneProgramsWindow";
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
enum ChildId : int { kProgramList = 100, kClaimsLabel, kClaimList, kStatusBar };

// Sizes at 96 dpi: the programs' columns (name, registered name, hive,
// claimed, held, problems), the claims' columns (type, ProgID, held,
// holder, from, why) and the window.
constexpr int kProgramColumnWidths[] = {180, 160, 150, 80, 70, 320};
static_assert(std::size(kProgramColumnWidths) == std::size(text::kProgramColumns));
constexpr int kClaimColumnWidths[] = {110, 150, 70, 180, 110, 340};
static_assert(std::size(kClaimColumnWidths) == std::size(text::kClaimColumns));
constexpr int kClaimedColumn = 3, kHeldColumn = 4;
constexpr int kInitialWidth = 900;
constexpr int kInitialHeight = 600;
constexpr int kOwnerOffset = 80;
constexpr int kMargin = 8;
constexpr int kGap = 6;
constexpr int kLabelHeight = 16;
constexpr int kClaimsHeight = 180;

std::wstring ProgramField(const resolve::RegisteredApplication& application, int column) {
    switch (column) {
        case 1:
            return application.name;
        case 2:
            return application.hive;
        case kClaimedColumn:
            return std::to_wstring(application.types.size());
        case kHeldColumn:
            return std::to_wstring(application.DefaultsHeld());
        case 5:
            return text::ProblemsInOneLine(application.problems);
        default:
            return application.ShownName();
    }
}

std::wstring ClaimField(const resolve::ClaimedType& claim, int column) {
    switch (column) {
        case 1:
            return claim.progId;
        case 2:
            return claim.holdsDefault ? text::kHoldsDefault : text::kDoesNotHoldDefault;
        case 3:
            if (claim.holder.empty()) return text::kNoProgram;
            return claim.holderApplication.empty() ? claim.holder : claim.holderApplication;
        case 4:
            return claim.holder.empty() ? L"" : resolve::LayerName(claim.holderSource);
        case 5:
            return claim.why;
        default:
            return claim.name;
    }
}

// Negative, zero or positive as a comes before, with or after b in the
// column: the counts as numbers, every other column as text ignoring case.
int CompareIn(int column, const resolve::RegisteredApplication& a, const resolve::RegisteredApplication& b) {
    if (column == kClaimedColumn || column == kHeldColumn) {
        const std::size_t first = column == kClaimedColumn ? a.types.size() : a.DefaultsHeld();
        const std::size_t second = column == kClaimedColumn ? b.types.size() : b.DefaultsHeld();
        return first < second ? -1 : first > second ? 1 : 0;
    }
    const std::wstring first = ProgramField(a, column), second = ProgramField(b, column);
    if (win32::LessIgnoringCase{}(first, second)) return -1;
    return win32::LessIgnoringCase{}(second, first) ? 1 : 0;
}

bool SameApplication(const resolve::RegisteredApplication& a, const resolve::RegisteredApplication& b) {
    return a.hive == b.hive && win32::SameIgnoringCase(a.name, b.name);
}

}  // namespace

ProgramsWindow::~ProgramsWindow() {
    if (hwnd()) DestroyWindow(hwnd());
}

bool ProgramsWindow::Create(HINSTANCE instance, HWND owner, const resolve::RegistryRoots& roots) {
    WNDCLASSEXW windowClass{};
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    if (!RegisterWindowClass(instance, kClassName, windowClass)) return false;
    instance_ = instance;
    dpi_ = win32::ScreenDpi();
    font_ = win32::CreateUserInterfaceFont();
    applications_ = resolve::ListRegisteredApplications(roots);

    if (!CreateFor(WS_EX_CONTROLPARENT, kClassName, text::kProgramsCaption, kWindowStyle,
                   PlaceBelowOwner(owner, Scaled(kOwnerOffset), Scaled(kInitialWidth), Scaled(kInitialHeight)), owner,
                   nullptr, instance) ||
        !CreateControls())
        return false;
    find_.emplace(hwnd(), instance_, FindTarget());
    SortBy(0);
    RECT client{};
    GetClientRect(hwnd(), &client);
    LayOut(client.right, client.bottom);
    ShowWindow(hwnd(), SW_SHOWNORMAL);
    SetFocus(programList_.hwnd());
    return true;
}

HWND ProgramsWindow::CreateChild(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, int id) {
    HWND child = CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, hwnd(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    if (child && font_) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    return child;
}

bool ProgramsWindow::CreateControls() {
    const DWORD listStyle = WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL;
    programList_ = win32::ListView(CreateChild(WC_LISTVIEWW, L"", listStyle, WS_EX_CLIENTEDGE, kProgramList));
    claimsLabel_ = CreateChild(WC_STATICW, text::kClaimsLabel, SS_LEFT | SS_NOPREFIX, 0, kClaimsLabel);
    claimList_ =
        win32::ListView(CreateChild(WC_LISTVIEWW, L"", listStyle | LVS_NOSORTHEADER, WS_EX_CLIENTEDGE, kClaimList));
    status_ = win32::StatusBar(CreateChild(STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP, 0, kStatusBar));
    if (!programList_.hwnd() || !claimsLabel_ || !claimList_.hwnd() || !status_.hwnd()) return false;
    const int edges[] = {-1};
    status_.SetPanelEdges(edges, 1);
    const DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP | LVS_EX_INFOTIP | LVS_EX_DOUBLEBUFFER;
    programList_.SetExtendedStyle(extended);
    for (std::size_t column = 0; column < std::size(kProgramColumnWidths); ++column)
        programList_.AddColumn(text::kProgramColumns[column], Scaled(kProgramColumnWidths[column]));
    claimList_.SetExtendedStyle(extended);
    for (std::size_t column = 0; column < std::size(kClaimColumnWidths); ++column)
        claimList_.AddColumn(text::kClaimColumns[column], Scaled(kClaimColumnWidths[column]));
    ShowCount();
    return true;
}

void ProgramsWindow::FillPrograms() {
    SendMessageW(programList_.hwnd(), WM_SETREDRAW, FALSE, 0);
    programList_.DeleteAllRows();
    for (const resolve::RegisteredApplication& application : applications_) {
        const int added = programList_.AddRow(ProgramField(application, 0));
        for (int column = 1; added >= 0 && column < static_cast<int>(std::size(kProgramColumnWidths)); ++column)
            programList_.SetSubItem(added, column, ProgramField(application, column));
    }
    SendMessageW(programList_.hwnd(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(programList_.hwnd(), nullptr, TRUE);
}

// The selected program's types and schemes; none while no program is selected.
void ProgramsWindow::FillClaims(int row) {
    if (row == claimsShownFor_) return;
    claimsShownFor_ = row;
    SendMessageW(claimList_.hwnd(), WM_SETREDRAW, FALSE, 0);
    claimList_.DeleteAllRows();
    if (row >= 0 && static_cast<std::size_t>(row) < applications_.size())
        for (const resolve::ClaimedType& claim : applications_[static_cast<std::size_t>(row)].types) {
            const int added = claimList_.AddRow(ClaimField(claim, 0));
            for (int column = 1; added >= 0 && column < static_cast<int>(std::size(kClaimColumnWidths)); ++column)
                claimList_.SetSubItem(added, column, ClaimField(claim, column));
        }
    SendMessageW(claimList_.hwnd(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(claimList_.hwnd(), nullptr, TRUE);
}

// Ties go by the name Settings shows, then by the registered name; the
// selected program stays selected, wherever it goes.
void ProgramsWindow::SortBy(int column) {
    const int selected = programList_.SelectedRow();
    std::optional<resolve::RegisteredApplication> kept;
    if (selected >= 0 && static_cast<std::size_t>(selected) < applications_.size())
        kept = applications_[static_cast<std::size_t>(selected)];
    order_.Click(column);
    const bool ascending = order_.ascending();
    std::sort(applications_.begin(), applications_.end(), [column, ascending](const auto& a, const auto& b) {
        const int order = CompareIn(column, a, b);
        if (order != 0) return ascending ? order < 0 : order > 0;
        const int byName = CompareIn(0, a, b);
        return byName != 0 ? byName < 0 : CompareIn(1, a, b) < 0;
    });
    claimsShownFor_ = -1;
    FillPrograms();
    order_.ShowOn(programList_);
    int reselected = -1;
    for (std::size_t row = 0; kept && row < applications_.size(); ++row)
        if (SameApplication(applications_[row], *kept)) reselected = static_cast<int>(row);
    if (reselected >= 0) {
        programList_.SelectRow(reselected);
        programList_.EnsureVisible(reselected);
    }
    FillClaims(reselected);
}

// From the top: the programs taking whatever height is left, the selected
// program's claims, and the status bar, which sizes itself.
void ProgramsWindow::LayOut(int width, int height) {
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
    const int below = gap + Scaled(kLabelHeight) + Scaled(kClaimsHeight) + margin;
    place(programList_.hwnd(), std::max(Scaled(60), height - y - below));
    y += gap;
    place(claimsLabel_, Scaled(kLabelHeight));
    place(claimList_.hwnd(), Scaled(kClaimsHeight));
}

void ProgramsWindow::ShowCount() { status_.SetPanelText(1, text::ProgramsCountText(applications_.size())); }

// By the name Settings shows or the registered name; a match is selected
// and scrolled into view, a miss is said in the status bar.
ListFind::Target ProgramsWindow::FindTarget() {
    ListFind::Target target;
    target.rowCount = [this] { return static_cast<int>(applications_.size()); };
    target.cell = [this](int row, int column) {
        if (row < 0 || static_cast<std::size_t>(row) >= applications_.size()) return std::wstring();
        return ProgramField(applications_[static_cast<std::size_t>(row)], column);
    };
    target.selectedRow = [this] { return programList_.SelectedRow(); };
    target.found = [this](int row) {
        ShowCount();
        programList_.SelectRow(row);
        programList_.EnsureVisible(row);
    };
    target.notFound = [this](const std::wstring& searched) { status_.SetPanelText(1, text::NotFoundText(searched)); };
    target.closed = [this] {
        if (GetActiveWindow() == hwnd()) SetFocus(programList_.hwnd());
    };
    return target;
}

void ProgramsWindow::BringForward() { BringWindowForward(hwnd()); }

bool ProgramsWindow::PreTranslate(MSG& message) {
    if (find_ && find_->PreTranslateDialog(message)) return true;
    if (!hwnd() || (message.hwnd != hwnd() && !IsChild(hwnd(), message.hwnd))) return false;
    if (find_ && find_->PreTranslateKeys(message)) return true;
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
        DestroyWindow(hwnd());
        return true;
    }
    if (message.message == WM_KEYDOWN && IsCopyKey(static_cast<WORD>(message.wParam))) {
        if (message.hwnd == programList_.hwnd()) {
            CopySelectedRows(programList_, static_cast<int>(std::size(kProgramColumnWidths)));
            return true;
        }
        if (message.hwnd == claimList_.hwnd()) {
            CopySelectedRows(claimList_, static_cast<int>(std::size(kClaimColumnWidths)));
            return true;
        }
    }
    return IsDialogMessageW(hwnd(), &message) != FALSE;
}

LRESULT ProgramsWindow::OnProgramsNotify(const NMHDR& header) {
    switch (header.code) {
        case LVN_COLUMNCLICK:
            SortBy(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
            return 0;
        case LVN_ITEMCHANGED: {
            const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
            if ((change.uChanged & LVIF_STATE) != 0 && ((change.uNewState ^ change.uOldState) & LVIS_SELECTED) != 0)
                FillClaims(programList_.SelectedRow());
            return 0;
        }
        default:
            return 0;
    }
}

LRESULT ProgramsWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The Find dialog's message is registered, so not a constant to switch on.
    if (find_ && find_->HandleMessage(message, lParam)) return 0;
    switch (message) {
        case WM_SIZE:
            LayOut(LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) DestroyWindow(hwnd());
            return 0;
        case WM_NOTIFY: {
            const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
            if (header.hwndFrom == programList_.hwnd()) return OnProgramsNotify(header);
            return 0;
        }
        default:
            return DefaultHandling(message, wParam, lParam);
    }
}

}  // namespace ui

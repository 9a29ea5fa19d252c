#include "window/explain_window.h"

#include <algorithm>
#include <iterator>

#include "export/defaults_policy.h"
#include "resolve/protocol.h"
#include "resolve/resolution_text.h"
#include "resolve/texts.h"
#include "res/resource_ids.h"
#include "win32/clipboard.h"
#include "win32/redraw_pause.h"
#include "win32/screen.h"
#include "win32/text.h"
#include "window/placement.h"
#include "window/texts.h"

namespace ui {
namespace {

constexpr wchar_t kClassName[] = L"BrisvaneExplainWindow";
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

enum ChildId : int {
    kWinnerBox = 100,
    kChainLabel,
    kChainList,
    kProblemsLabel,
    kProblemsBox,
    kPlatformLabel,
    kPlatformBox,
    kBackupResult,
    kBackupButton,
    kFixButton,
    kHandlersLabel,
    kHandlersList,
    kSettingsButton,
    kOpenWithButton,
    kCandidatesLabel,
    kCandidatesList,
    kWontStickLabel,
    kWontStickBox
};

// The widths of the chain's columns at 96 dpi: layer, key, value, data, applies, why.
constexpr int kChainColumnWidths[] = {110, 330, 90, 190, 40, 300};
static_assert(std::size(kChainColumnWidths) == std::size(text::kChainColumns));
// The handlers' columns at 96 dpi: kind, name, layer, CLSID, DLL, problems.
constexpr int kHandlerColumnWidths[] = {90, 150, 120, 250, 250, 300};
static_assert(std::size(kHandlerColumnWidths) == std::size(text::kHandlerColumns));
// The candidates' columns at 96 dpi: list, program, ProgID, offered, key, why.
constexpr int kCandidateColumnWidths[] = {70, 130, 120, 40, 300, 320};
static_assert(std::size(kCandidateColumnWidths) == std::size(resolve::kCandidateColumns));

// Sizes at 96 dpi.
constexpr int kMargin = 8;
constexpr int kGap = 6;
constexpr int kLabelHeight = 16;
constexpr int kWinnerHeight = 40;
constexpr int kProblemsHeight = 64;
constexpr int kHandlersHeight = 100;
constexpr int kPlatformHeight = 84;
constexpr int kCandidatesHeight = 90;
constexpr int kWontStickHeight = 48;
constexpr int kButtonHeight = 24;
constexpr int kButtonWidth = 90;
constexpr int kWideButtonWidth = 120;
constexpr int kMinimumWidth = 560;
constexpr int kMinimumHeight = 420;
constexpr int kInitialWidth = 900;
constexpr int kInitialHeight = 840;
constexpr int kOwnerOffset = 40;

bool IsKeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// What the window shows of a type or link, read from the roots.
struct Explanation {
    resolve::Resolution resolution;
    resolve::PlatformAnswer platform;
    std::vector<resolve::ShellHandler> handlers;
    resolve::TypeSections sections;
};

Explanation ReadExplanation(const std::wstring& extension, const resolve::RegistryRoots& roots) {
    const std::wstring withStop = resolve::WithFullStop(extension);
    Explanation explanation{resolve::ExplainNamed(withStop, roots), resolve::AskPlatformNamed(withStop), {}, {}};
    explanation.handlers = resolve::ListHandlers(explanation.resolution, roots);
    explanation.sections = {resolve::ListOfferCandidates(withStop, roots),
                            exports::WontStickReasons(explanation.resolution, roots)};
    return explanation;
}

// Draws the rows for which `greyed(row)` holds in the grey of disabled text.
template <typename Greyed>
LRESULT DrawGreyed(NMLVCUSTOMDRAW& draw, Greyed greyed) {
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT && greyed(static_cast<std::size_t>(draw.nmcd.dwItemSpec)))
        draw.clrText = GetSysColor(COLOR_GRAYTEXT);
    return CDRF_DODEFAULT;
}

}  // namespace

bool ExplainWindow::RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(resource_id::kAppIcon));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    return WindowBase::RegisterWindowClass(instance, kClassName, windowClass);
}

ExplainWindow::~ExplainWindow() {
    if (hwnd()) DestroyWindow(hwnd());
}

bool ExplainWindow::Create(HINSTANCE instance, HWND owner, resolve::Resolution resolution,
                           resolve::PlatformAnswer platform, const resolve::RegistryRoots& roots,
                           std::vector<resolve::ShellHandler> handlers, resolve::TypeSections sections) {
    if (!RegisterWindowClass(instance)) return false;
    instance_ = instance;
    roots_ = roots;
    resolution_ = std::move(resolution);
    platform_ = std::move(platform);
    handlers_ = std::move(handlers);
    sections_ = std::move(sections);
    dpi_ = win32::ScreenDpi();
    font_ = win32::CreateUserInterfaceFont();

    const std::wstring caption = text::ExplainCaption(extension());
    if (!CreateFor(WS_EX_CONTROLPARENT, kClassName, caption.c_str(), kWindowStyle, InitialPlace(owner), owner, nullptr,
                   instance) ||
        !CreateControls())
        return false;
    FillChain();
    FillHandlers();
    FillCandidates();
    RECT client{};
    GetClientRect(hwnd(), &client);
    LayOut(client.right, client.bottom);
    ShowWindow(hwnd(), SW_SHOWNORMAL);
    SetFocus(chainList_.hwnd());
    return true;
}

HWND ExplainWindow::CreateChild(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, int id) {
    HWND child = CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, hwnd(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    if (child && font_) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    return child;
}

bool ExplainWindow::CreateControls() {
    const DWORD readOnlyText = WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
    const DWORD label = SS_LEFT | SS_NOPREFIX;
    const auto showable = [](const std::wstring& text) { return win32::ShowableInEditBox(text); };
    winnerBox_ = CreateChild(WC_EDITW, showable(resolve::WinnerSentence(resolution_)).c_str(),
                             readOnlyText & ~WS_VSCROLL, 0, kWinnerBox);
    chainLabel_ = CreateChild(WC_STATICW, text::kChainLabel, label, 0, kChainLabel);
    chainList_ = win32::ListView(
        CreateChild(WC_LISTVIEWW, L"", WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_NOSORTHEADER,
                    WS_EX_CLIENTEDGE, kChainList));
    problemsLabel_ = CreateChild(WC_STATICW, text::kProblemsLabel, label, 0, kProblemsLabel);
    problemsBox_ = CreateChild(WC_EDITW, showable(resolve::ProblemsText(resolution_)).c_str(), readOnlyText,
                               WS_EX_CLIENTEDGE, kProblemsBox);
    platformLabel_ = CreateChild(WC_STATICW, text::kPlatformLabel, label, 0, kPlatformLabel);
    platformBox_ = CreateChild(WC_EDITW, showable(resolve::PlatformText(resolution_, platform_)).c_str(), readOnlyText,
                               WS_EX_CLIENTEDGE, kPlatformBox);
    backupResult_ = CreateChild(WC_STATICW, L"", label | SS_ENDELLIPSIS, 0, kBackupResult);
    fixButton_ = CreateChild(WC_BUTTONW, text::kFixCommand, WS_TABSTOP | BS_PUSHBUTTON, 0, kFixButton);
    backupButton_ = CreateChild(WC_BUTTONW, text::kBackupCommand, WS_TABSTOP | BS_PUSHBUTTON, 0, kBackupButton);
    handlersLabel_ = CreateChild(WC_STATICW, text::kHandlersLabel, label, 0, kHandlersLabel);
    handlersList_ = win32::ListView(
        CreateChild(WC_LISTVIEWW, L"", WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_NOSORTHEADER,
                    WS_EX_CLIENTEDGE, kHandlersList));
    candidatesLabel_ = CreateChild(WC_STATICW, resolve::kCandidatesLabel, label, 0, kCandidatesLabel);
    candidatesList_ = win32::ListView(
        CreateChild(WC_LISTVIEWW, L"", WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_NOSORTHEADER,
                    WS_EX_CLIENTEDGE, kCandidatesList));
    wontStickLabel_ = CreateChild(WC_STATICW, resolve::kWontStickLabel, label, 0, kWontStickLabel);
    wontStickBox_ = CreateChild(WC_EDITW, showable(resolve::WontStickText(sections_.wontStick)).c_str(), readOnlyText,
                                WS_EX_CLIENTEDGE, kWontStickBox);
    settingsButton_ =
        CreateChild(WC_BUTTONW, text::kChangeInSettingsCommand, WS_TABSTOP | BS_PUSHBUTTON, 0, kSettingsButton);
    openWithButton_ = CreateChild(WC_BUTTONW, text::kOpenWithCommand, WS_TABSTOP | BS_PUSHBUTTON, 0, kOpenWithButton);
    if (!winnerBox_ || !chainList_.hwnd() || !problemsBox_ || !platformBox_ || !handlersList_.hwnd() ||
        !backupButton_ || !fixButton_ || !settingsButton_ || !openWithButton_ || !candidatesList_.hwnd() ||
        !wontStickBox_)
        return false;
    // Open with chooses a program for files; a link's program is chosen in
    // Default apps, which the button beside it opens.
    EnableWindow(openWithButton_, !resolve::IsProtocolName(extension()));
    // Made last, so that the chain stays the first list; Tab reaches the
    // handlers right after the chain, where they are shown.
    SetWindowPos(handlersLabel_, chainList_.hwnd(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(handlersList_.hwnd(), handlersLabel_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The candidates and the reasons follow the platform's answer, where they are shown.
    HWND previous = platformBox_;
    for (HWND control : {candidatesLabel_, candidatesList_.hwnd(), wontStickLabel_, wontStickBox_}) {
        SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control;
    }

    const DWORD listStyle = LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP | LVS_EX_INFOTIP | LVS_EX_DOUBLEBUFFER;
    chainList_.SetExtendedStyle(listStyle);
    for (std::size_t column = 0; column < std::size(kChainColumnWidths); ++column)
        chainList_.AddColumn(text::kChainColumns[column], Scaled(kChainColumnWidths[column]));
    handlersList_.SetExtendedStyle(listStyle);
    for (std::size_t column = 0; column < std::size(kHandlerColumnWidths); ++column)
        handlersList_.AddColumn(text::kHandlerColumns[column], Scaled(kHandlerColumnWidths[column]));
    candidatesList_.SetExtendedStyle(listStyle);
    for (std::size_t column = 0; column < std::size(kCandidateColumnWidths); ++column)
        candidatesList_.AddColumn(resolve::kCandidateColumns[column], Scaled(kCandidateColumnWidths[column]));
    return true;
}

void ExplainWindow::FillChain() {
    for (const resolve::Step& step : resolution_.steps) {
        const int row = chainList_.AddRow(resolve::LayerName(step.layer));
        if (row < 0) continue;
        chainList_.SetSubItem(row, 1, step.key);
        chainList_.SetSubItem(row, 2, resolve::ValueNameText(step.valueName));
        chainList_.SetSubItem(row, 3, step.data);
        chainList_.SetSubItem(row, 4, resolve::AppliesText(step.applies));
        chainList_.SetSubItem(row, 5, step.why);
    }
}

void ExplainWindow::FillHandlers() {
    for (const resolve::ShellHandler& handler : handlers_) {
        const int row = handlersList_.AddRow(resolve::HandlerKindName(handler.kind));
        if (row < 0) continue;
        handlersList_.SetSubItem(row, 1, handler.name);
        handlersList_.SetSubItem(row, 2, handler.layer ? resolve::LayerName(*handler.layer) : handler.hangsOn);
        handlersList_.SetSubItem(row, 3, handler.clsid);
        handlersList_.SetSubItem(row, 4, resolve::HandlerDllText(handler.native));
        handlersList_.SetSubItem(row, 5, resolve::HandlerProblemsText(handler));
    }
}

// Each program Windows would offer for the type, in the order it lists them.
void ExplainWindow::FillCandidates() {
    for (const resolve::OfferCandidate& candidate : sections_.candidates) {
        const int row = candidatesList_.AddRow(resolve::OfferListName(candidate.list));
        if (row < 0) continue;
        candidatesList_.SetSubItem(row, 1, candidate.program);
        candidatesList_.SetSubItem(row, 2, candidate.progId);
        candidatesList_.SetSubItem(row, 3, resolve::AppliesText(candidate.offered));
        candidatesList_.SetSubItem(row, 4, candidate.key);
        candidatesList_.SetSubItem(row, 5, candidate.why);
    }
}

void ExplainWindow::ExplainAgain() {
    Explanation explanation = ReadExplanation(extension(), roots_);
    resolution_ = std::move(explanation.resolution);
    platform_ = std::move(explanation.platform);
    handlers_ = std::move(explanation.handlers);
    sections_ = std::move(explanation.sections);
    const auto show = [](HWND box, const std::wstring& text) {
        SetWindowTextW(box, win32::ShowableInEditBox(text).c_str());
    };
    show(winnerBox_, resolve::WinnerSentence(resolution_));
    show(problemsBox_, resolve::ProblemsText(resolution_));
    show(platformBox_, resolve::PlatformText(resolution_, platform_));
    show(wontStickBox_, resolve::WontStickText(sections_.wontStick));
    {
        const win32::RedrawPause pause(chainList_);
        chainList_.DeleteAllRows();
        FillChain();
    }
    {
        const win32::RedrawPause pause(handlersList_);
        handlersList_.DeleteAllRows();
        FillHandlers();
    }
    const win32::RedrawPause pause(candidatesList_);
    candidatesList_.DeleteAllRows();
    FillCandidates();
}

// Back from Settings: what opens the type may have changed there.
void ExplainWindow::OnActivate(bool active) {
    if (!active || !settingsOpened_) return;
    settingsOpened_ = false;
    ExplainAgain();
}

// From the top: the winner, the chain taking whatever height is left, the
// shell extension handlers, the problems, the platform's answer, the
// candidates, why the default won't stick, and at the bottom right
// 生成修复文件…, 备份…, 在"设置"中更改… and 打开方式… with what the first two
// did to their left.
void ExplainWindow::LayOut(int width, int height) {
    const int margin = Scaled(kMargin), gap = Scaled(kGap), labelHeight = Scaled(kLabelHeight);
    const int inner = std::max(0, width - 2 * margin);
    int y = margin;
    auto place = [&](HWND control, int controlHeight) {
        MoveWindow(control, margin, y, inner, controlHeight, TRUE);
        y += controlHeight;
    };
    place(winnerBox_, Scaled(kWinnerHeight));
    y += gap;
    place(chainLabel_, labelHeight);
    const int buttonHeight = Scaled(kButtonHeight), buttonWidth = Scaled(kButtonWidth);
    const int below = gap + labelHeight + Scaled(kHandlersHeight) + gap + labelHeight + Scaled(kProblemsHeight) + gap +
                      labelHeight + Scaled(kPlatformHeight) + gap + labelHeight + Scaled(kCandidatesHeight) + gap +
                      labelHeight + Scaled(kWontStickHeight) + gap + buttonHeight + margin;
    place(chainList_.hwnd(), std::max(Scaled(60), height - y - below));
    y += gap;
    place(handlersLabel_, labelHeight);
    place(handlersList_.hwnd(), Scaled(kHandlersHeight));
    y += gap;
    place(problemsLabel_, labelHeight);
    place(problemsBox_, Scaled(kProblemsHeight));
    y += gap;
    place(platformLabel_, labelHeight);
    place(platformBox_, Scaled(kPlatformHeight));
    y += gap;
    place(candidatesLabel_, labelHeight);
    place(candidatesList_.hwnd(), Scaled(kCandidatesHeight));
    y += gap;
    place(wontStickLabel_, labelHeight);
    place(wontStickBox_, Scaled(kWontStickHeight));
    y += gap;
    const int wideWidth = Scaled(kWideButtonWidth);
    const int openWithLeft = margin + std::max(0, inner - buttonWidth);
    const int settingsLeft = std::max(margin, openWithLeft - gap - wideWidth);
    const int backupLeft = std::max(margin, settingsLeft - gap - buttonWidth);
    const int fixLeft = std::max(margin, backupLeft - gap - wideWidth);
    MoveWindow(backupResult_, margin, y + (buttonHeight - labelHeight) / 2, std::max(0, fixLeft - margin - gap),
               labelHeight, TRUE);
    MoveWindow(fixButton_, fixLeft, y, std::max(0, backupLeft - gap - fixLeft), buttonHeight, TRUE);
    MoveWindow(backupButton_, backupLeft, y, std::max(0, settingsLeft - gap - backupLeft), buttonHeight, TRUE);
    MoveWindow(settingsButton_, settingsLeft, y, std::max(0, openWithLeft - gap - settingsLeft), buttonHeight, TRUE);
    MoveWindow(openWithButton_, openWithLeft, y, std::min(inner, buttonWidth), buttonHeight, TRUE);
}

// A little below and to the right of the window it was opened from, on the
// same monitor and inside its work area.
RECT ExplainWindow::InitialPlace(HWND owner) const {
    return PlaceBelowOwner(owner, Scaled(kOwnerOffset), Scaled(kInitialWidth), Scaled(kInitialHeight));
}

// Never larger than the work area, which at a high DPI on a small screen
// can be smaller than the smallest size the window would keep otherwise.
void ExplainWindow::OnMinMaxInfo(MINMAXINFO& info) const {
    RECT place{};
    if (!hwnd() || !GetWindowRect(hwnd(), &place)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &place, 0);
    const RECT work = WorkAreaFor(place);
    info.ptMinTrackSize.x = std::min<LONG>(Scaled(kMinimumWidth), work.right - work.left);
    info.ptMinTrackSize.y = std::min<LONG>(Scaled(kMinimumHeight), work.bottom - work.top);
}

// Steps that don't apply are drawn in the grey of disabled text.
LRESULT ExplainWindow::OnChainCustomDraw(NMLVCUSTOMDRAW& draw) const {
    switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT: {
            const auto row = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
            if (row < resolution_.steps.size() && !resolution_.steps[row].applies)
                draw.clrText = GetSysColor(COLOR_GRAYTEXT);
            return CDRF_DODEFAULT;
        }
        default:
            return CDRF_DODEFAULT;
    }
}

// Handlers that don't load are drawn in the grey of disabled text.
LRESULT ExplainWindow::OnHandlersCustomDraw(NMLVCUSTOMDRAW& draw) const {
    switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT: {
            const auto row = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
            if (row < handlers_.size() && !resolve::HandlerLoads(handlers_[row]))
                draw.clrText = GetSysColor(COLOR_GRAYTEXT);
            return CDRF_DODEFAULT;
        }
        default:
            return CDRF_DODEFAULT;
    }
}

std::wstring ExplainWindow::HandlerCopyText() const {
    const int row = handlersList_.SelectedRow();
    if (row < 0) return {};
    std::wstring line;
    for (int column = 0; column < static_cast<int>(std::size(kHandlerColumnWidths)); ++column)
        line += (column == 0 ? L"" : L"\t") + handlersList_.RowText(row, column);
    return line;
}

std::wstring ExplainWindow::CopyText() const {
    const int row = chainList_.SelectedRow();
    if (row >= 0 && static_cast<std::size_t>(row) < resolution_.steps.size())
        return resolve::StepLine(resolution_.steps[static_cast<std::size_t>(row)]);
    return resolve::ChainText(resolution_, platform_, sections_);
}

void ExplainWindow::BringForward() { BringWindowForward(hwnd()); }

bool ExplainWindow::PreTranslate(MSG& message) {
    if (!hwnd() || (message.hwnd != hwnd() && !IsChild(hwnd(), message.hwnd))) return false;
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
        DestroyWindow(hwnd());
        return true;
    }
    // In a text box Ctrl+C copies what is selected there, as always.
    if (message.message == WM_KEYDOWN && message.wParam == 'C' && IsKeyDown(VK_CONTROL) &&
        message.hwnd == chainList_.hwnd()) {
        win32::CopyTextToClipboard(hwnd(), CopyText());
        return true;
    }
    if (message.message == WM_KEYDOWN && message.wParam == 'C' && IsKeyDown(VK_CONTROL) &&
        message.hwnd == candidatesList_.hwnd()) {
        const int row = candidatesList_.SelectedRow();
        if (row >= 0 && static_cast<std::size_t>(row) < sections_.candidates.size())
            win32::CopyTextToClipboard(hwnd(),
                                       resolve::CandidateLine(sections_.candidates[static_cast<std::size_t>(row)]));
        return true;
    }
    if (message.message == WM_KEYDOWN && message.wParam == 'C' && IsKeyDown(VK_CONTROL) &&
        message.hwnd == handlersList_.hwnd()) {
        const std::wstring line = HandlerCopyText();
        if (!line.empty()) win32::CopyTextToClipboard(hwnd(), line);
        return true;
    }
    return IsDialogMessageW(hwnd(), &message) != FALSE;
}

LRESULT ExplainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            LayOut(LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_GETMINMAXINFO:
            OnMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) DestroyWindow(hwnd());
            if (LOWORD(wParam) == kBackupButton && HIWORD(wParam) == BN_CLICKED) OnBackupCommand();
            if (LOWORD(wParam) == kFixButton && HIWORD(wParam) == BN_CLICKED) OnFixCommand();
            if (LOWORD(wParam) == kSettingsButton && HIWORD(wParam) == BN_CLICKED) OnChangeInSettingsCommand();
            if (LOWORD(wParam) == kOpenWithButton && HIWORD(wParam) == BN_CLICKED) OnOpenWithCommand();
            return 0;
        case WM_ACTIVATE:
            OnActivate(LOWORD(wParam) != WA_INACTIVE);
            return DefaultHandling(message, wParam, lParam);
        case WM_NOTIFY: {
            auto& header = *reinterpret_cast<NMHDR*>(lParam);
            if (header.hwndFrom == chainList_.hwnd() && header.code == NM_CUSTOMDRAW)
                return OnChainCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
            if (header.hwndFrom == handlersList_.hwnd() && header.code == NM_CUSTOMDRAW)
                return OnHandlersCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
            // Candidates Windows would not offer are greyed.
            if (header.hwndFrom == candidatesList_.hwnd() && header.code == NM_CUSTOMDRAW)
                return DrawGreyed(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam), [this](std::size_t row) {
                    return row < sections_.candidates.size() && !sections_.candidates[row].offered;
                });
            return 0;
        }
        default:
            return DefaultHandling(message, wParam, lParam);
    }
}

ExplainWindow* ExplainWindows::Open(HINSTANCE instance, HWND owner, const std::wstring& extension,
                                    const resolve::RegistryRoots& roots) {
    ForgetClosed();
    if (ExplainWindow* open = Find(extension)) {
        open->BringForward();
        return open;
    }
    auto window = std::make_unique<ExplainWindow>();
    Explanation explanation = ReadExplanation(extension, roots);
    if (!window->Create(instance, owner, std::move(explanation.resolution), std::move(explanation.platform), roots,
                        std::move(explanation.handlers), std::move(explanation.sections)))
        return nullptr;
    windows_.push_back(std::move(window));
    return windows_.back().get();
}

ExplainWindow* ExplainWindows::Find(const std::wstring& extension) const {
    const std::wstring withStop = resolve::WithFullStop(extension);
    for (const auto& window : windows_)
        if (window->hwnd() && win32::SameIgnoringCase(window->extension(), withStop)) return window.get();
    return nullptr;
}

bool ExplainWindows::PreTranslate(MSG& message) {
    for (const auto& window : windows_)
        if (window->hwnd() && window->PreTranslate(message)) return true;
    return false;
}

int ExplainWindows::OpenCount() const {
    return static_cast<int>(std::count_if(windows_.begin(), windows_.end(), [](const auto& w) { return w->hwnd(); }));
}

void ExplainWindows::ForgetClosed() {
    std::erase_if(windows_, [](const auto& window) { return window->hwnd() == nullptr; });
}

}  // namespace ui

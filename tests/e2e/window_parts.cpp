#include "e2e/window_parts.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>

#include "e2e/real_input.h"

namespace outside {

WindowParts::WindowParts(const ProgramUnderTest& program) : process_(program.process()), window_(program.window()) {}

HWND WindowParts::OnlyChild(const wchar_t* className) const {
    const auto found = ChildrenOfClass(window_, className);
    return found.size() == 1 ? found.front() : nullptr;
}

RemoteListView WindowParts::ListWithFirstHeader(const wchar_t* header) const {
    for (HWND list : ChildrenOfClass(window_, WC_LISTVIEWW)) {
        RemoteListView view(process_, list);
        const auto headers = view.Headers();
        if (!headers.empty() && headers.front() == header) return view;
    }
    return RemoteListView(process_, nullptr);
}

RemoteListView WindowParts::FileList() const { return ListWithFirstHeader(L"扩展名："); }
RemoteListView WindowParts::VerbList() const { return ListWithFirstHeader(L"打开方式"); }

HWND WindowParts::FrameAround(HWND control) const {
    const RECT inner = ScreenRectOf(control);
    HWND best = nullptr;
    long bestArea = LONG_MAX;
    for (HWND button : ChildrenOfClass(window_, WC_BUTTONW)) {
        if ((GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX) continue;
        const RECT outer = ScreenRectOf(button);
        const long area = (outer.right - outer.left) * (outer.bottom - outer.top);
        if (Contains(outer, inner) && area < bestArea) {
            best = button;
            bestArea = area;
        }
    }
    return best;
}

HWND WindowParts::StatusBar() const { return OnlyChild(STATUSCLASSNAMEW); }
HWND WindowParts::ProgressBar() const { return OnlyChild(PROGRESS_CLASSW); }

std::wstring WindowParts::StatusPanel(int panel) const { return StatusPartText(process_, StatusBar(), panel - 1); }
int WindowParts::Progress() const { return static_cast<int>(Send(ProgressBar(), PBM_GETPOS)); }

HWND WindowParts::TextBoxLabelled(const wchar_t* label) const {
    HWND labelWindow = nullptr;
    for (HWND candidate : ChildrenOfClass(window_, WC_STATICW))
        if (TextOf(candidate) == label) labelWindow = candidate;
    if (!labelWindow) return nullptr;
    const RECT labelRect = ScreenRectOf(labelWindow);
    const long labelMiddle = (labelRect.top + labelRect.bottom) / 2;
    HWND nearest = nullptr;
    long nearestDistance = LONG_MAX;
    for (HWND edit : ChildrenOfClass(window_, WC_EDITW)) {
        const RECT rect = ScreenRectOf(edit);
        if (rect.left < labelRect.right || labelMiddle < rect.top || labelMiddle > rect.bottom) continue;
        if (rect.left - labelRect.right < nearestDistance) {
            nearest = edit;
            nearestDistance = rect.left - labelRect.right;
        }
    }
    return nearest;
}

std::vector<MenuItem> WindowParts::MenuBarItems() const { return MenuItems(GetMenu(window_)); }
std::vector<MenuItem> WindowParts::FirstMenuItems() const { return MenuItems(GetSubMenu(GetMenu(window_), 0)); }

namespace {

struct PopupSearch {
    DWORD threadId;
    HWND found;
};

BOOL CALLBACK MatchPopupMenu(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<PopupSearch*>(context);
    if (GetWindowThreadProcessId(window, nullptr) == search->threadId && IsWindowVisible(window) &&
        ClassOf(window) == L"#32768") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND WindowParts::VisiblePopupMenu() const {
    PopupSearch search{GetWindowThreadProcessId(window_, nullptr), nullptr};
    EnumWindows(MatchPopupMenu, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WindowParts::OpenFirstMenu() const {
    // The menu bar runs between the caption and the client area; its first
    // item starts at its left end.
    POINT clientOrigin{0, 0};
    ClientToScreen(window_, &clientOrigin);
    ClickAt({clientOrigin.x + 12, clientOrigin.y - 8});
    HWND popup = nullptr;
    WaitUntil([&] { return (popup = VisiblePopupMenu()) != nullptr; }, std::chrono::seconds(5));
    return popup;
}

bool WindowParts::ClickScanCommand() const {
    const HWND popup = OpenFirstMenu();
    if (!popup) return false;
    // 开始扫描 is the menu's first command, a menu item's height down from its top.
    const RECT menu = ScreenRectOf(popup);
    ClickAt({(menu.left + menu.right) / 2, menu.top + GetSystemMetrics(SM_CYMENU) / 2 + 2});
    return WaitUntil([&] { return VisiblePopupMenu() == nullptr; }, std::chrono::seconds(5));
}

bool WindowParts::ScanHasEnded() const {
    return StatusPanel(2).rfind(L"扫描完毕！", 0) == 0 && IsWindowEnabled(FileList().hwnd());
}

bool WindowParts::ChooseScanAndWait(std::chrono::seconds limit) const {
    const std::wstring before = StatusPanel(2);
    if (!ClickScanCommand()) return false;
    // A scan that finds extensions disables the list and shows the running
    // text; one that finds none goes straight to the end texts.
    WaitUntil([&] { return !IsWindowEnabled(FileList().hwnd()) || StatusPanel(2) != before; }, std::chrono::seconds(5));
    return WaitUntil([&] { return ScanHasEnded(); }, limit, 1000);
}

HWND ExplainWindowParts::Find(const ProgramUnderTest& program, const std::wstring& extension) {
    return VisibleTopLevelWindow(program.processId(), L"解析 " + extension);
}

namespace {
// The window's two lists from the top down: the chain, then the handlers.
std::vector<HWND> ListsFromTheTop(HWND window) {
    auto lists = ChildrenOfClass(window, WC_LISTVIEWW);
    std::sort(lists.begin(), lists.end(), [](HWND a, HWND b) { return ScreenRectOf(a).top < ScreenRectOf(b).top; });
    return lists;
}
}  // namespace

RemoteListView ExplainWindowParts::Chain() const {
    const auto lists = ListsFromTheTop(window_);
    return RemoteListView(process_, lists.size() == 3 ? lists[0] : nullptr);
}

RemoteListView ExplainWindowParts::Handlers() const {
    const auto lists = ListsFromTheTop(window_);
    return RemoteListView(process_, lists.size() == 3 ? lists[1] : nullptr);
}

RemoteListView ExplainWindowParts::Candidates() const {
    const auto lists = ListsFromTheTop(window_);
    return RemoteListView(process_, lists.size() == 3 ? lists[2] : nullptr);
}

std::vector<HWND> ExplainWindowParts::BoxesFromTheTop() const {
    auto boxes = ChildrenOfClass(window_, WC_EDITW);
    std::sort(boxes.begin(), boxes.end(), [](HWND a, HWND b) { return ScreenRectOf(a).top < ScreenRectOf(b).top; });
    return boxes;
}

std::wstring ExplainWindowParts::BoxText(std::size_t fromTheTop) const {
    const auto boxes = BoxesFromTheTop();
    return fromTheTop < boxes.size() ? TextOf(boxes[fromTheTop]) : std::wstring();
}

}  // namespace outside

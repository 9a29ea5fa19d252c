#include "window/arrangement.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "res/resource_ids.h"
#include "window/details_boxes.h"
#include "window/layout.h"

namespace ui {
namespace {

using namespace layout;

struct Arrangement {
    int id;
    Twips designed;  // in the client area
    Follow follow;
};

constexpr Follow kFilePane{Edge::Fixed, Edge::File, false, true};
constexpr Follow kDetailsPane{Edge::File, Edge::Whole, false, true};
constexpr Follow kBesideTheFilePane{Edge::File, Edge::File, false, false};
constexpr Follow kWidening{Edge::File, Edge::Whole, false, false};
constexpr Follow kAlongTheBottom{Edge::Fixed, Edge::Whole, true, true};
constexpr Follow kAtTheBottom{Edge::Fixed, Edge::Fixed, true, true};

constexpr Twips kIconFramePlace = Inside(kDetailsFrame, kIconFrame);

// Every control but the details pane's boxes and labels, with the place the
// design gives it and how it follows the window's size. The hidden frame and
// its boxes stay below the client area.
constexpr Arrangement kArrangements[] = {
    {control_id::kFileFrame, kFileFrame, kFilePane},
    {control_id::kFileList, Inside(kFileFrame, kFileList), kFilePane},
    {control_id::kDetailsFrame, kDetailsFrame, kDetailsPane},
    {control_id::kIconFrame, kIconFramePlace, kBesideTheFilePane},
    {control_id::kLargeIcon, Inside(kIconFramePlace, kLargeIcon), kBesideTheFilePane},
    {control_id::kVerbList, Inside(kDetailsFrame, kVerbList), kDetailsPane},
    {control_id::kActualRunLine, Inside(kDetailsFrame, kActualRunLine), kWidening},
    {control_id::kStatusBar, kStatusBar, kAlongTheBottom},
    {control_id::kProgressBar, kProgressBar, kAtTheBottom},
    {control_id::kHiddenFrame, kHiddenFrame, kAtTheBottom},
    {control_id::kSmallIcon, Inside(kHiddenFrame, kSmallIcon), kAtTheBottom},
    {control_id::kLargeIconBox, Inside(kHiddenFrame, kLargeIconBox), kAtTheBottom},
    {control_id::kSmallIconBox, Inside(kHiddenFrame, kSmallIconBox), kAtTheBottom},
};

bool OnlyMoves(const Follow& follow) { return follow.left == follow.right && follow.topMoves == follow.bottomMoves; }

// Those controls, and each box of the details pane with its label, as
// kDetailsBoxes places them.
constexpr auto kAllArrangements = [] {
    std::array<Arrangement, std::size(kArrangements) + 2 * kDetailsBoxCount> all{};
    std::size_t n = 0;
    for (const Arrangement& arrangement : kArrangements) all[n++] = arrangement;
    for (const DetailsBox& box : kDetailsBoxes) {
        all[n++] = {box.labelId, Inside(kDetailsFrame, box.labelPlace), kBesideTheFilePane};
        all[n++] = {box.boxId, Inside(kDetailsFrame, box.boxPlace), box.widens ? kWidening : kBesideTheFilePane};
    }
    return all;
}();

}  // namespace

void ArrangeControls(HWND window, SIZE client, int dpi) {
    const Room room = RoomFor(client, dpi);
    HDWP moves = BeginDeferWindowPos(static_cast<int>(kAllArrangements.size()));
    for (const Arrangement& arrangement : kAllArrangements) {
        const HWND control = GetDlgItem(window, arrangement.id);
        if (!control) continue;
        RECT place = Arranged(ToPixels(arrangement.designed, dpi), arrangement.follow, room);
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
        // A label is as large as its caption, not as its designed place; what
        // only moves keeps the size it has.
        if (OnlyMoves(arrangement.follow)) flags |= SWP_NOSIZE;
        if (RECT now{}; GetWindowRect(control, &now)) {
            MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&now), 2);
            if (now.left == place.left && now.top == place.top &&
                ((flags & SWP_NOSIZE) || (now.right == place.right && now.bottom == place.bottom)))
                continue;
        }
        const int width = place.right - place.left, height = place.bottom - place.top;
        if (moves) {
            moves = DeferWindowPos(moves, control, nullptr, place.left, place.top, width, height, flags);
        } else {
            SetWindowPos(control, nullptr, place.left, place.top, width, height, flags);
        }
    }
    if (moves) EndDeferWindowPos(moves);
}

}  // namespace ui

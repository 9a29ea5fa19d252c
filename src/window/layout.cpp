#include "window/layout.h"

#include <algorithm>

namespace ui::layout {

int ToPixels(int twips, int dpi) { return MulDiv(twips, dpi, kTwipsPerInch); }

RECT ToPixels(const Twips& place, int dpi) {
    const int left = ToPixels(place.left, dpi);
    const int top = ToPixels(place.top, dpi);
    return {left, top, left + ToPixels(place.width, dpi), top + ToPixels(place.height, dpi)};
}

Room RoomFor(SIZE client, int dpi) {
    const RECT designed = ToPixels(kClientArea, dpi);
    Room room;
    room.width = client.cx - (designed.right - designed.left);
    room.height = client.cy - (designed.bottom - designed.top);
    // Each pane grows or shrinks in proportion to its designed width.
    room.fileWidth = MulDiv(room.width, kFileFrame.width, kClientArea.width);
    return room;
}

SIZE SmallestClientArea(int dpi) {
    // Three quarters of the design's width leaves the right-hand boxes a
    // third of theirs; three fifths of its height leaves the lists a few rows.
    return {MulDiv(ToPixels(kClientArea.width, dpi), 3, 4), MulDiv(ToPixels(kClientArea.height, dpi), 3, 5)};
}

namespace {

int Shift(Edge edge, const Room& room) {
    switch (edge) {
        case Edge::Fixed:
            return 0;
        case Edge::File:
            return room.fileWidth;
        case Edge::Whole:
            return room.width;
    }
    return 0;
}

}  // namespace

RECT Arranged(const RECT& designed, const Follow& follow, const Room& room) {
    RECT place{designed.left + Shift(follow.left, room), designed.top + (follow.topMoves ? room.height : 0),
               designed.right + Shift(follow.right, room), designed.bottom + (follow.bottomMoves ? room.height : 0)};
    // A window squeezed past the smallest area (a work area smaller than
    // that) leaves a control empty rather than turned inside out.
    place.right = std::max(place.right, place.left);
    place.bottom = std::max(place.bottom, place.top);
    return place;
}

}  // namespace ui::layout

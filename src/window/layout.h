#pragma once
// The window's design: every control's place and size in twips, measured
// from the client area's top-left corner (frame offsets already added).
#include <windows.h>

namespace ui::layout {

struct Twips {
    int left, top, width, height;
};

inline constexpr int kTwipsPerInch = 1440;

// Twips to pixels at the given dots per inch (15 twips a pixel at 96).
int ToPixels(int twips, int dpi);
RECT ToPixels(const Twips& place, int dpi);

inline constexpr Twips kClientArea{3435, 1875, 11445, 5160};  // on the screen

// A place inside a frame is relative to that frame: the list in the file
// frame; the labels and boxes (window/details_boxes.h), the verb list and
// the icon frame in the details frame;
// the large icon in the icon frame; the small icon and the two drawing boxes
// in the hidden frame, which lies outside the client area.
inline constexpr Twips kFileFrame{0, 0, 4095, 4815};
inline constexpr Twips kFileList{120, 240, 3840, 4410};
inline constexpr Twips kDetailsFrame{4080, 0, 7335, 4815};
inline constexpr Twips kIconFrame{120, 240, 735, 855};
inline constexpr Twips kLargeIcon{120, 240, 480, 480};
inline constexpr Twips kVerbList{120, 1560, 7080, 3210};
// Not in the design: the line between the first two rows of boxes, clear of every designed control.
inline constexpr Twips kActualRunLine{1080, 645, 6135, 195};
inline constexpr Twips kStatusBar{0, 4905, 11445, 255};
inline constexpr Twips kProgressBar{0, 4950, 2535, 210};
inline constexpr Twips kHiddenFrame{9120, 6960, 2895, 1215};
inline constexpr Twips kSmallIcon{840, 600, 240, 240};
inline constexpr Twips kLargeIconBox{1560, 360, 480, 480};
inline constexpr Twips kSmallIconBox{120, 360, 240, 240};

inline constexpr int kStatusPanel1Width = 2500;
inline constexpr int kVerbColumnWidth = 1440;  // both columns of the verb list at design
inline constexpr int kFileColumnWidth = 1440;  // the columns the load steps add

// A place inside a frame, made relative to the client area.
constexpr Twips Inside(const Twips& frame, const Twips& place) {
    return {frame.left + place.left, frame.top + place.top, place.width, place.height};
}

// The room a window of another size has beyond its designed client area, in
// pixels, negative where it is smaller. The file-list pane takes its share of
// the width, the details pane the rest; every pane takes all of the height.
struct Room {
    int width = 0;      // of the whole client area
    int fileWidth = 0;  // the file-list pane's share of it
    int height = 0;
};
Room RoomFor(SIZE client, int dpi);
// The smallest client area the lists still work in: the boxes keep room
// for a few characters and the lists for a few rows.
SIZE SmallestClientArea(int dpi);

// How a control follows the room: each edge stays where the design put it
// (Fixed), moves with the file-list pane's share of the width (File), or
// with the whole width (Whole); the top and bottom stay or move with the
// height.
enum class Edge { Fixed, File, Whole };
struct Follow {
    Edge left = Edge::Fixed, right = Edge::Fixed;
    bool topMoves = false, bottomMoves = false;
};
// The control's designed place moved by the room as it follows it.
RECT Arranged(const RECT& designed, const Follow& follow, const Room& room);

}  // namespace ui::layout
